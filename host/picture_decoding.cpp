#include "host/picture_decoding.h"

#include <cerrno>
#include <cstring>

#include "decoder/decoder_api.h"
#include "machine/dos_files_host.h"

namespace host {

OpenFile OpenForDecoding(const std::filesystem::path& hostPath, std::string& refusal) {
  OpenFile file(machine::OpenRegularFile(hostPath, "rb"));
  if (!file) refusal = errno == ENOENT ? "not found" : std::string("cannot be read: ") + std::strerror(errno);
  return file;
}

int FitMode(Fit fit) {
  switch (fit) {
    case Fit::Inside: return PexloFitInside;
    case Fit::Fill: return PexloFitFill;
    case Fit::None: break;
  }
  return PexloFitNone;
}

machine::MadePicture MadeOf(int result, machine::MadePicture made, const std::string& why) {
  if (result == PexloMadeBmp) {
    made.kind = machine::MadePicture::Kind::Made;
  } else if (result != PexloAsStored) {
    made.kind = machine::MadePicture::Kind::Refused;
    made.reason = why;
    made.bytes.clear();
  }
  return made;
}

}  // namespace host
