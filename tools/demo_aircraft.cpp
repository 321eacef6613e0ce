// Makes a demo directory of synthetic aircraft files and reports afterwards which
// of their colour bytes changed. The files are small made-up stand-ins: only their
// colour bytes, at the even offsets 0xA6 to 0xB4, mean anything.
//
//   demo_aircraft make DIR      writes the six files into DIR (upper-case names,
//                               as on a DOS disk)
//   demo_aircraft changes DIR   lists every byte that differs from a fresh file
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* kFiles[] = {"SIM1.AIR", "SIM2.AIR",     "SIM3.AIR",
                                  "SIM4.AIR", "DC9SIMU0.AIR", "DC9SIMUL.AIR"};
constexpr std::size_t kSize = 1024;

// The fresh content of file `index`: a header-like filler, and colour bytes 1 to 8
// (plus the file's index) at the colour offsets.
std::string Fresh(int index) {
  std::string bytes(kSize, '\0');
  for (std::size_t i = 0; i < kSize; ++i)
    bytes[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(index) * 17) & 0xFF);
  for (int colour = 0; colour < 8; ++colour) bytes[0xA6 + colour * 2] = static_cast<char>(colour + 1 + index);
  return bytes;
}

int Make(const std::string& directory) {
  for (int index = 0; index < 6; ++index) {
    std::ofstream out(directory + "/" + kFiles[index], std::ios::binary | std::ios::trunc);
    const std::string bytes = Fresh(index);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "demo_aircraft: cannot write %s/%s\n", directory.c_str(), kFiles[index]);
      return 1;
    }
  }
  return 0;
}

int Changes(const std::string& directory) {
  int changed = 0;
  for (int index = 0; index < 6; ++index) {
    std::ifstream in(directory + "/" + kFiles[index], std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string fresh = Fresh(index);
    if (now.size() != fresh.size()) {
      std::printf("%-13s length changed: %zu bytes, was %zu\n", kFiles[index], now.size(), fresh.size());
      ++changed;
      continue;
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (now[i] == fresh[i]) continue;
      const bool colour_byte = i >= 0xA6 && i <= 0xB4 && i % 2 == 0;
      std::printf("%-13s offset 0x%02zX: 0x%02X -> 0x%02X%s\n", kFiles[index], i, fresh[i] & 0xFF,
                  now[i] & 0xFF, colour_byte ? "" : "  (not a colour byte!)");
      ++changed;
    }
  }
  if (changed == 0) std::printf("No colour byte changed.\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "changes") == 0) return Changes(argv[2]);
  std::fprintf(stderr, "usage: demo_aircraft make|changes DIR\n");
  return 2;
}
