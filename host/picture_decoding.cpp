/*
 * Covers the steps around a decoder: opening the file, asking whether its stored form will do,
 * turning the fit into mode flags, and turning the result code into a MadePicture.
 */
#include "host/picture_decoding.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bmp/bmp_rule.h"
#include "decoder/decoder_api.h"
#include "machine/dos_files_host.h"

namespace host {

OpenFile OpenForDecoding(const std::filesystem::path& hostPath, std::string& refusal) {
  OpenFile file(machine::OpenRegularFile(hostPath, "rb"));
  if (!file) refusal = errno == ENOENT ? "not found" : std::string("cannot be read: ") + std::strerror(errno);
  return file;
}

bool ShownAsStored(int fd, Fit fit) {
  uint8_t head[BmpHeadSize];
  BmpFileHeader file{};
  BmpInfoHeader info{};
  // A file shorter than the headers, or a failed read, counts as not shown as stored.
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) ||
      !DecodeBmpHead(head, sizeof head, file, info) || BmpVerdictOf(info) != BmpShown)
    return false;
  return fit == Fit::None || BmpWithinScreen(info);
}

int FitMode(Fit fit, bool tiled) {
  int tile = tiled ? PexloFitTiled : 0;
  switch (fit) {
    case Fit::Inside: return PexloFitInside | tile;
    case Fit::Fill: return PexloFitFill | tile;
    case Fit::None: break;
  }
  // Without a fit the tiled flag is dropped, so Fit::None gives PexloFitNone either way.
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
