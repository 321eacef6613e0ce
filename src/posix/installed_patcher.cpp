#include "entry/installed_patcher.hpp"

#include <sys/stat.h>

#include <vector>

#include "platform/backends/posix_system/system_calls.hpp"

namespace entry {

namespace {

// `path` without "." steps, and without each ".." step together with the step
// before it, as std::filesystem's lexically_normal gives it; std::filesystem itself
// would bring iostreams and locales into the program.
std::string WithoutDotSteps(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> steps;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (step.empty() || step == ".") continue;
    if (step == ".." && !steps.empty() && steps.back() != "..") {
      steps.pop_back();
    } else if (step != ".." || !absolute) {
      steps.push_back(step);  // ".." above the root is the root
    }
  }
  std::string normal = absolute ? "/" : "";
  for (std::string_view step : steps) {
    if (!normal.empty() && normal.back() != '/') normal += '/';
    normal += step;
  }
  return normal;
}

}  // namespace

std::string InstalledPatcherOf(std::string_view program_path) {
  // TINTBAY_INSTALLED_PATCHER: the patcher's path relative to the program's
  // directory, from the install layout of the build.
  const std::size_t slash = program_path.rfind('/');
  const std::string directory(program_path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  std::string patcher = WithoutDotSteps(directory + TINTBAY_INSTALLED_PATCHER);
  struct stat status {};
  if (::stat(patcher.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return patcher;
}

std::string InstalledPatcher() {
  const std::string program = platform::RunningProgramPath();
  return program.empty() ? std::string() : InstalledPatcherOf(program);
}

}  // namespace entry
