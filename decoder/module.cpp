// The decoder module: reads any picture the imaging library knows, and the
// BMP files the program refuses, and makes of it a BMP the program shows.
#include <cstdio>
#include <cstring>
#include <string>

#include "decoder/decoder_api.h"
#include "decoder/made_bmp.h"
#include "decoder/picture_pipeline.h"
#include "decoder/showable_bmp.h"

namespace {

// The first bytes of the file, enough for the BMP headers; empty when the
// file cannot be read.
std::string Head(const char* path) {
  std::string head(decoder::BmpHeadBytes, '\0');
  FILE* file = std::fopen(path, "rb");
  if (!file) return {};
  size_t got = std::fread(head.data(), 1, head.size(), file);
  std::fclose(file);
  head.resize(got);
  return head;
}

void Tell(const std::string& reason, char* why, size_t whySize) {
  if (whySize) std::snprintf(why, whySize, "%s", reason.c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int PexloMakePicture(const char* path, int fit,
                                                                       PexloAllocate allocate, void* context,
                                                                       char* why, size_t whySize) {
  std::string head = Head(path);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(head.data());
  if (decoder::ShowsAsStored(bytes, head.size(), fit != PexloFitNone)) return PexloAsStored;
  std::string reason;
  // A BMP the program shows is fitted as it shows it; any other picture as
  // the imaging library reads it.
  decoder::Picture picture = decoder::ShowsAsStored(bytes, head.size(), false)
                                 ? decoder::FitPlainBmp(path, static_cast<PexloFit>(fit), reason)
                                 : decoder::OpenPicture(path, static_cast<PexloFit>(fit), reason);
  if (!picture) {
    Tell(reason, why, whySize);
    return PexloRefused;
  }
  uint64_t size = decoder::MadeBmpSize(vips_image_get_width(picture.get()), vips_image_get_height(picture.get()));
  uint8_t* out = allocate(context, size);
  if (!out) {
    Tell("not enough memory for the picture", why, whySize);
    return PexloRefused;
  }
  decoder::ForgetTileFailures();
  if (!decoder::WriteMadeBmp(picture.get(), out) || decoder::TilesFailed()) {
    Tell(decoder::LibraryError(), why, whySize);
    return PexloRefused;
  }
  return PexloMadeBmp;
}
