// Micro-benchmarks of the core: drawing the main screen into the model, one bar
// move (the model and the bytes it costs), reading typed keys, decoding key
// sequences, and the patch job's own file and process work.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program.hpp"
#include "app/select_aircraft.hpp"
#include "patch/patch_job.hpp"
#include "patch/patch_request.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_terminal/key_decoder.hpp"
#include "platform/backends/posix_terminal/screen_renderer.hpp"
#include "platform/backends/posix_terminal/terminal.hpp"
#include "platform/backends/posix_terminal/terminfo.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fakes.hpp"
#include "screen/paint_bar.hpp"
#include "temp_dir.hpp"

namespace {

// Draws the main screen up to the moment its menu would wait for a key.
void BM_DrawMainScreen(benchmark::State& state) {
  platform::fake::FakeDisplay display;
  platform::fake::FakeKeyboard keyboard;
  platform::fake::FakeCommandInterpreter interpreter;
  platform::fake::FakeFileSystem files;
  platform::fake::FakeByteFiles aircraft;
  app::Machine machine(display, keyboard, interpreter, files, aircraft);
  for (auto _ : state) {
    try {
      app::SelectAircraft(machine.console);
    } catch (const platform::fake::KeysExhausted&) {
    }
    benchmark::DoNotOptimize(machine.screen.memory().data());
  }
}
BENCHMARK(BM_DrawMainScreen);

// One Down in the aircraft menu: two bar rows repainted in the model, and the
// bytes that bring the terminal up to date.
void BM_BarMove(benchmark::State& state) {
  screen::ScreenBuffer screen;
  platform::ScreenRenderer renderer(platform::AnsiStrings());
  renderer.Render(screen.picture());
  std::size_t bytes = 0;
  int item = 0;
  for (auto _ : state) {
    screen::PaintBar(screen, 22, 3 + item, 3, 3, 15);
    item = (item + 1) % 8;
    screen::PaintBar(screen, 22, 3 + item, 3, 0, 10);
    bytes += renderer.Render(screen.picture()).size();
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BarMove);

// Keys typed ahead into a real terminal, a pseudo-terminal here, and read one by
// one as a menu reads them: taken in and decoded, offered to the interception of
// F1 and F10, queued and read.
void BM_ReadTypedKeys(benchmark::State& state) {
  struct TakesNone final : platform::KeyInterceptor {
    bool Intercept(platform::HotKey) override { return false; }
  };
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  {
    platform::Terminal terminal(slave, slave, "xterm-256color");
    TakesNone interceptor;
    terminal.SetInterceptor(&interceptor);
    constexpr int kKeys = 256;
    std::string typed;
    for (int i = 0; i < kKeys; ++i) typed += i % 2 == 0 ? "\x1b[B" : "\x1b[21~";  // Down, F10
    for (auto _ : state) {
      if (::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) break;
      for (int read = 0; read < kKeys;) {
        if (terminal.ReadKey()) {
          ++read;
        } else {
          terminal.WaitForInput();
        }
      }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kKeys));
  }
  ::close(master);
  ::close(slave);
}
BENCHMARK(BM_ReadTypedKeys)->Unit(benchmark::kMicrosecond);

std::string MixedKeys() {
  const std::string pieces[] = {"\x1b[A",       "\x1bOB",      "\r",       "P",
                                "\x1b[1;2P",    "\x1b[21;5~",  "\x1b[[A",  "\x1b[11^",
                                "\x1b\x1b[21~", "\x1b[57414u", "\xc3\xa9", "\x1b[>0;276;0c"};
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < (1u << 20); ++i) bytes += pieces[(i * 7) % std::size(pieces)];
  return bytes;
}

void BM_Decode1MiB(benchmark::State& state) {
  const std::string bytes = MixedKeys();
  std::vector<platform::Key> keys;
  for (auto _ : state) {
    platform::KeyDecoder decoder;
    keys.clear();
    decoder.Feed(bytes, keys);
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Decode1MiB)->Unit(benchmark::kMillisecond);

// A scratch simulator directory with an aircraft file and the patcher.
class JobDirectory : public testing_support::ScopedTempDir {
 public:
  JobDirectory() {
    testing_support::WriteFile("sim2.air", std::string(1024, 'x'));
    std::filesystem::copy_file(std::getenv("TINTBAY_OVL"), "tintbay.ovl");
  }
};

// What one job does after the colour is chosen: write "ff", run the patcher, read
// the byte back. The colour alternates, so that every run really changes the file.
void BM_JobScriptAndPatcher(benchmark::State& state) {
  JobDirectory directory;
  platform::PosixFileSystem files;
  platform::PosixByteFiles aircraft;
  // As the program has it: the script read is checked to be the one written.
  platform::PosixCommandInterpreter interpreter(&files);
  patch::PatchJob job(interpreter, files, aircraft, {}, {});
  bool red = false;
  for (auto _ : state) {
    red = !red;
    if (job.Apply({"sim2.air", "e01ae", red ? "05" : "06"})) state.SkipWithError("the job failed");
  }
}
BENCHMARK(BM_JobScriptAndPatcher)->Unit(benchmark::kMicrosecond);

// The start-up copy of the patcher to d.exe, as at every start: the quit before
// deleted the last one.
void BM_CopyPatcher(benchmark::State& state) {
  JobDirectory directory;
  platform::PosixFileSystem files;
  platform::PosixCommandInterpreter interpreter;
  const std::string copy = patch::InstallCommand(files, {});
  for (auto _ : state) {
    state.PauseTiming();
    ::unlink("d.exe");
    state.ResumeTiming();
    if (!interpreter.Run(copy).succeeded) state.SkipWithError("the copy failed");
  }
}
BENCHMARK(BM_CopyPatcher)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
