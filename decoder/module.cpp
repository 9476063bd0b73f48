// The decoder module: reads any picture the imaging library knows, and the
// BMP files the program refuses, and makes of it a BMP the program shows.
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "decoder/decoder_api.h"
#include "decoder/made_bmp.h"
#include "decoder/picture_pipeline.h"
#include "decoder/showable_bmp.h"
#include "decoder/tone.h"

namespace {

// Pictures are made side by side under a shared hold. The library keeps one
// error text and counts failed parts for the whole process, so a picture that
// fails on the way is made again alone under the sole hold, where they are
// its own; so is one that needs the dynamic modules loaded.
std::shared_mutex gHold;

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

struct Request {
  const char* path;
  int fit;
  const PexloTone* tone;
  PexloAllocate allocate;
  PexloStopped stopped;
  void* context;
  char* why;
  size_t whySize;
};

int Make(const Request& r, const std::string& head) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(head.data());
  std::string reason;
  // A BMP the program shows, or would but for the length of its rows, is
  // read as it shows it; any other picture as the imaging library reads it.
  decoder::Picture picture = decoder::ReadsAsPlainBmp(bytes, head.size())
                                 ? decoder::FitPlainBmp(r.path, static_cast<PexloFit>(r.fit), reason)
                                 : decoder::OpenPicture(r.path, static_cast<PexloFit>(r.fit), r.tone, reason);
  if (!picture) {
    Tell(reason, r.why, r.whySize);
    return PexloRefused;
  }
  int width = vips_image_get_width(picture.get()), height = vips_image_get_height(picture.get());
  uint64_t size = decoder::MadeBmpSize(width, height);
  uint8_t* out = r.allocate(r.context, size);
  if (!out) {
    Tell("not enough memory for the picture", r.why, r.whySize);
    return PexloRefused;
  }
  unsigned failures = decoder::TileFailures();
  if (!decoder::WriteMadeBmp(picture.get(), out, {r.stopped, r.context}) || decoder::TileFailures() != failures) {
    Tell(decoder::LibraryError(), r.why, r.whySize);
    return PexloRefused;
  }
  // Over the columns made, which a picture wider than the rows hold is cut to.
  int made = decoder::MadeWidth(width);
  if (r.tone) decoder::ApplyTone(*r.tone, {out + decoder::BmpHeadersSize, made, height, decoder::BmpRowBytes(made)});
  return PexloMadeBmp;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int PexloStart(void) { return decoder::Started() ? 1 : 0; }

extern "C" __attribute__((visibility("default"))) int PexloMakePictureUntil(const char* path, int fit,
                                                                            const PexloTone* tone,
                                                                            PexloAllocate allocate,
                                                                            PexloStopped stopped, void* context,
                                                                            char* why, size_t whySize) {
  Request request{path, fit, tone, allocate, stopped, context, why, whySize};
  std::string head = Head(path);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(head.data());
  bool toned = tone && decoder::ChangesLevels(*tone);  // every BMP then takes the tone
  if (!toned && decoder::ShowsAsStored(bytes, head.size(), fit != PexloFitNone)) return PexloAsStored;
  if (!decoder::Started()) {
    Tell("the imaging library cannot start", why, whySize);
    return PexloRefused;
  }
  bool modules = false;
  {
    std::shared_lock shared(gHold);
    modules = decoder::NeedsModules(path, bytes, head.size());
    if (!modules) {
      int result = Make(request, head);
      if (result != PexloRefused || decoder::Stop{stopped, context}()) return result;
    }
  }
  std::unique_lock alone(gHold);
  if (modules) decoder::LoadModules();
  vips_error_clear();
  return Make(request, head);
}

extern "C" __attribute__((visibility("default"))) int PexloMakePicture(const char* path, int fit,
                                                                       PexloAllocate allocate, void* context,
                                                                       char* why, size_t whySize) {
  return PexloMakePictureUntil(path, fit, nullptr, allocate, nullptr, context, why, whySize);
}
