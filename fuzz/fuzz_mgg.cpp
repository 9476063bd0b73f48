// An MGG file's bytes through the reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::WriteScratchFile("F.MGG", data, size);
  fuzzing::RunProgram({"-r", "F.MGG"}, {{0x011B}});
  return 0;
}
