// The floor under a patch job: write 17 bytes into a file in place and spawn a
// trivial static program with that file as its standard input, then wait for it.
// Prints the median, minimum and maximum of many rounds in milliseconds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: spawn_floor TRIVIAL_PROGRAM\n");
    return 2;
  }
  std::vector<double> rounds;
  for (int round = 0; round < 300; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const int script = ::open("floor-script", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(script, "e01ae\r\n05\r\nw\r\nq\r\n", 17) != 17) return 1;
    ::close(script);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "floor-script", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    char* child_argv[] = {argv[1], nullptr};
    if (posix_spawn(&child, argv[1], &actions, nullptr, child_argv, environ) != 0) return 1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(child, &status, 0);
    rounds.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  ::unlink("floor-script");
  std::sort(rounds.begin(), rounds.end());
  std::printf("%.3f %.3f %.3f\n", rounds[rounds.size() / 2], rounds.front(), rounds.back());
  return 0;
}
