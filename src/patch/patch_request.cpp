#include "patch/patch_request.hpp"

namespace patch {

std::string PatchScript(const PatchRequest& request) {
  std::string script;
  for (std::string_view line :
       {request.address_text, request.colour_code, std::string_view("w"), std::string_view("q")}) {
    script += line;
    script += "\r\n";
  }
  return script;
}

std::string PatcherCommandLine(const PatchRequest& request) {
  std::string line(kPatcherCopy);
  line += ' ';
  line += request.aircraft_file;
  line += "<";
  line += kScriptFile;
  line += " >nul";
  return line;
}

std::string InstallCommand(platform::FileSystem& files, std::string_view installed_patcher) {
  // The simulator's own directory ships the patcher; that copy comes first. An
  // installed one is quoted because its path may hold blanks.
  std::string line = "Copy ";
  if (installed_patcher.empty() || files.Present(kShippedPatcher)) {
    line += kShippedPatcher;
  } else {
    line += '"';
    line += installed_patcher;
    line += '"';
  }
  line += ' ';
  line += kPatcherCopy;
  line += " >nul";
  return line;
}

}  // namespace patch
