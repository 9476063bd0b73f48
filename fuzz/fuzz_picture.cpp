// A BMP file's bytes through the whole picture path of the program: the
// first byte chooses -s, -w, -z and -d, the last bytes the keys typed.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

namespace {

constexpr uint16_t Keys[] = {0x48E0, 0x50E0, 0x3920, 0x011B, 0x1E61, 0x50E0, 0x50E0, 0x48E0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t choice = data[0];
  fuzzing::WriteScratchFile("F.BMP", data + 1, size - 1);
  std::vector<std::string> args;
  if (choice & 1) args.push_back("-s");
  if (choice & 2) args.push_back("-w");
  if (choice & 4) args.push_back("-z");
  if (choice & 8) args.push_back("-d");
  if (choice & 16) args.push_back("-r");
  args.push_back("f.bmp");
  std::vector<std::vector<uint16_t>> keys;
  for (size_t i = size > 8 ? size - 8 : 1; i < size; ++i) keys.push_back({Keys[data[i] & 7]});
  fuzzing::RunProgram(args, keys);
  return 0;
}
