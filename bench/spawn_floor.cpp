// A process's whole life, from the spawn to the parent's wait: a program on a
// 17-byte job (the patcher, or the bare job beside it), against a trivial static
// program, taking turns. Each round writes the four-line patch script (not timed;
// its colour alternates, so that every job really changes the aircraft file) and
// spawns each program with the script as its standard input and the null device
// as its output. Prints for each program the median, minimum and maximum in
// milliseconds, one line each:
//   trivial MEDIAN MIN MAX
//   job MEDIAN MIN MAX
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRounds = 300;
constexpr const char* kScript = "floor-script";

void WriteScript(bool red) {
  const std::string script = std::string("e01ae\r\n") + (red ? "05" : "06") + "\r\nw\r\nq\r\n";
  const int fd = ::open(kScript, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
    std::perror(kScript);
    std::exit(1);
  }
  ::close(fd);
}

// Spawns `argv` with the script as its input and waits for it: milliseconds.
double SpawnAndWait(char** argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, kScript, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void Print(const char* name, std::vector<double> rounds) {
  std::sort(rounds.begin(), rounds.end());
  std::printf("%s %.3f %.3f %.3f\n", name, rounds[rounds.size() / 2], rounds.front(), rounds.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: spawn_floor TRIVIAL_PROGRAM JOB_PROGRAM AIRCRAFT_FILE\n");
    return 2;
  }
  char* trivial[] = {argv[1], nullptr};
  char* job[] = {argv[2], argv[3], nullptr};
  std::vector<double> trivial_rounds;
  std::vector<double> job_rounds;
  for (int round = 0; round < kRounds; ++round) {
    // Each goes first in every other round, so that neither always finds the
    // caches as the other left them.
    WriteScript(round % 2 == 0);
    if (round % 4 < 2) {
      trivial_rounds.push_back(SpawnAndWait(trivial));
      job_rounds.push_back(SpawnAndWait(job));
    } else {
      job_rounds.push_back(SpawnAndWait(job));
      trivial_rounds.push_back(SpawnAndWait(trivial));
    }
  }
  ::unlink(kScript);
  Print("trivial", trivial_rounds);
  Print("job", job_rounds);
  return 0;
}
