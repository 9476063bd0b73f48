// A file's bytes through the decoder and then the program's picture path:
// the first byte chooses decoding alone, fitting inside or filling the
// screen, and -s, -d and -z.
#include <cstddef>
#include <cstdint>

#include "decoder/decoder_api.h"
#include "fuzz/fuzz_support.h"
#include "host/decoder_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t choice = data[0];
  fuzzing::WriteScratchFile("F.BMP", data + 1, size - 1);
  const host::Fit fits[] = {host::Fit::None, host::Fit::Inside, host::Fit::Fill, host::Fit::None};
  std::vector<std::string> args;
  if (choice & 4) args.push_back("-s");
  if (choice & 8) args.push_back("-d");
  if (choice & 16) args.push_back("-z");
  args.push_back("f.bmp");
  fuzzing::RunProgram(args, {}, false, host::PictureMakerOf(PexloMakePicture, fits[choice & 3]));
  return 0;
}
