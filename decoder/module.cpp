// The decoder module: reads the pictures of the formats it knows, and the
// BMP files the program refuses, and makes of each a BMP the program shows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "decoder/decoder_api.h"
#include "decoder/made_bmp.h"
#include "decoder/mapped_file.h"
#include "decoder/picture_formats.h"
#include "decoder/picture_pipeline.h"
#include "decoder/showable_bmp.h"
#include "decoder/tone.h"

namespace {

int Refuse(const std::string& reason, char* why, size_t whySize, int result = PexloRefused) {
  if (whySize) std::snprintf(why, whySize, "%s", reason.c_str());
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int PexloMakePicture(int fd, int fit, const PexloTone* tone,
                                                                       PexloAllocate allocate, void* context,
                                                                       char* why, size_t whySize) {
  decoder::MappedFile file(fd);
  if (!file.failure().empty()) return Refuse(file.failure(), why, whySize);
  bool toned = tone && decoder::ChangesLevels(*tone);  // every BMP then takes the tone
  if (!toned && decoder::ShowsAsStored(file.data(), file.size(), fit != PexloFitNone)) return PexloAsStored;
  if (decoder::Started()) vips_error_clear();  // what earlier pictures left
  std::string reason;
  // A BMP the program shows, or would but for the length of its rows, is
  // read as it shows it; any other picture as the imaging library reads it.
  bool plain = decoder::ReadsAsPlainBmp(file.data(), file.size());
  decoder::PictureFormat format = decoder::FormatOf(file.data(), file.size());
  if (!plain && !format.loader) return Refuse(format.refusal, why, whySize, PexloNoPicture);
  decoder::Picture picture = plain ? decoder::FitPlainBmp(file, static_cast<PexloFit>(fit), reason)
                                   : decoder::OpenPicture(file, format, static_cast<PexloFit>(fit), tone, reason);
  if (!picture) return Refuse(reason, why, whySize);
  int width = vips_image_get_width(picture.get()), height = vips_image_get_height(picture.get());
  uint64_t size = decoder::MadeBmpSize(width, height);
  uint8_t* out = allocate(context, size);
  if (!out) return Refuse("not enough memory for the picture", why, whySize);
  unsigned failures = decoder::TileFailures();
  if (!decoder::WriteMadeBmp(picture.get(), out) || decoder::TileFailures() != failures)
    return Refuse(decoder::LibraryError(), why, whySize);
  if (tone) {
    // Over the picture alone: the white it may be centred on stays white, and
    // of a picture wider than the made rows, only the columns they keep.
    decoder::Placement at = decoder::PlacementOf(picture.get());
    size_t stride = decoder::BmpRowBytes(decoder::MadeWidth(width));
    int kept = std::min(at.width, decoder::MadeWidth(width) - at.left);
    uint8_t* bottom = out + 54 + static_cast<size_t>(height - at.top - at.height) * stride + 3 * static_cast<size_t>(at.left);
    decoder::ApplyTone(*tone, {bottom, kept, at.height, stride});
  }
  return PexloMadeBmp;
}
