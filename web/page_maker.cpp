#include "web/page_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "decoder/plain_bmp_pixels.h"
#include "decoder/size_limits.h"
#include "decoder/tone.h"
#include "host/watch/picture_check.h"

// The browser's side: the picture made of the file, fitted by the plan of
// PlanFit. Returns 1 once it has read the picture's size after its
// orientation (result[0], result[1]), with the pixels of the part kept in
// result[2] (made width x height in result[3], result[4], unpremultiplied
// RGBA rows, to be freed), or 0 there over the limits or when it cannot be
// decoded; returns 0 when it cannot read the file.
extern "C" int pexlo_page_decode(const char* path, int fit, int maxPixels, int maxSide, intptr_t* result);
// What became of a picture the program opened: decoded by the browser (1),
// or read from the file as it is stored (0); reached by the tone (1), or not
// whatever it is (0).
extern "C" void pexlo_page_opened(const char* path, int decoded, int toned);
// The tone as the page's controls set it now, into values: auto levels (0
// or 1), gamma, contrast, brightness, and the background's red, green, blue.
extern "C" void pexlo_page_tone(double* values);

namespace web {

namespace {

using Kind = machine::MadePicture::Kind;

struct Head {
  std::string refusal;  // why the program does not show the file as stored; empty when it does
  std::string bytes;    // the first bytes
};

Head HeadOf(const std::filesystem::path& hostPath) {
  Head head;
  int fd = ::open(hostPath.c_str(), O_RDONLY);
  if (fd < 0) return head;  // read as stored: the program reads what it opened
  head.refusal = host::RefusalOf(fd, false);
  head.bytes.resize(12);
  ssize_t got = ::pread(fd, head.bytes.data(), head.bytes.size(), 0);
  head.bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  ::close(fd);
  return head;
}

bool Starts(const std::string& bytes, size_t at, const char* with) {
  return bytes.size() >= at + std::strlen(with) && bytes.compare(at, std::strlen(with), with) == 0;
}

// The formats a browser reads, known by their first bytes.
bool IsPictureFormat(const std::string& b) {
  return Starts(b, 0, "BM") || Starts(b, 0, "\xFF\xD8\xFF") || Starts(b, 0, "\x89PNG") || Starts(b, 0, "GIF8") ||
         (Starts(b, 0, "RIFF") && Starts(b, 8, "WEBP")) || Starts(b, 4, "ftyp");
}

// A value of the page's within the range the Linux option takes; its
// default when it is no number.
double Within(double value, double low, double high, double otherwise) {
  return std::isnan(value) ? otherwise : std::clamp(value, low, high);
}

// The tone the page's controls set now: a change reaches the pictures
// opened after it.
PexloTone PageTone() {
  double v[7] = {0, 1, 0, 0, 255, 255, 255};
  pexlo_page_tone(v);
  PexloTone tone = PexloNoTone;
  tone.autoLevels = v[0] != 0;
  tone.gamma = Within(v[1], PexloGammaLeast, PexloGammaMost, 1);
  tone.contrast = Within(v[2], -PexloContrastMost, PexloContrastMost, 0);
  tone.brightness = Within(v[3], -PexloBrightnessMost, PexloBrightnessMost, 0);
  for (int i = 0; i < 3; ++i) tone.background[i] = static_cast<unsigned char>(Within(v[4 + i], 0, 255, 255));
  return tone;
}

machine::MadePicture Refused(std::string reason) { return {Kind::Refused, {}, std::move(reason)}; }

struct Free {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// The picture decoded by the browser, fitted and made into a BMP.
machine::MadePicture Decoded(const std::filesystem::path& hostPath, const Head& head, PictureChoices choices,
                             const PexloTone& tone) {
  intptr_t result[5] = {};
  if (!pexlo_page_decode(hostPath.c_str(), static_cast<int>(choices.fit), static_cast<int>(decoder::MaxPixels),
                         static_cast<int>(decoder::MaxSide), result)) {
    if (IsPictureFormat(head.bytes)) return Refused("the picture cannot be decoded");
    if (!choices.decode) return {};  // no picture: the program says what it is
    return Refused("not a picture format that can be decoded");
  }
  std::unique_ptr<uint8_t, Free> pixels(reinterpret_cast<uint8_t*>(result[2]));
  if (std::string over = decoder::OverLimit(static_cast<uint64_t>(result[0]), static_cast<uint64_t>(result[1]));
      !over.empty())
    return Refused(over);
  if (!pixels) return Refused("the picture cannot be decoded");
  PagePixels rgba{pixels.get(), static_cast<int>(result[3]), static_cast<int>(result[4]), 4};
  return {Kind::Made, MadeBmp(rgba, choices.centred, tone), ""};
}

// A BMP file the program shows, read as the handheld shows it and handed
// over toned, as the Linux decoder does under --decode once a tone changes
// levels.
machine::MadePicture Toned(const std::filesystem::path& hostPath, const PexloTone& tone) {
  std::ifstream in(hostPath, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  decoder::RgbPixels read;
  std::string reason;
  if (!decoder::ReadPlainBmpPixels(bytes.data(), bytes.size(), read, reason)) return Refused(reason);
  return {Kind::Made, MadeBmp({read.rgb.data(), read.width, read.height, 3}, false, tone), ""};
}

machine::MadePicture Make(const std::filesystem::path& hostPath, PictureChoices choices) {
  PexloTone tone = PageTone();
  Head head = HeadOf(hostPath);
  bool bmp = Starts(head.bytes, 0, "BM");
  machine::MadePicture made;
  // Under decode, a BMP the program shows takes a tone that changes levels.
  bool shownDecoded = head.refusal.empty() && bmp && choices.decode, decoded = false;
  if (shownDecoded) {
    if (decoder::ChangesLevels(tone)) made = Toned(hostPath, tone);
  } else if (!head.refusal.empty() && (!bmp || choices.decode)) {
    made = Decoded(hostPath, head, choices, tone);
    decoded = made.kind == Kind::Made;
  }
  pexlo_page_opened(hostPath.c_str(), decoded ? 1 : 0, decoded || shownDecoded ? 1 : 0);
  return made;
}

}  // namespace

host::PictureMaker PageMaker(PictureChoices choices) {
  return [choices](const std::filesystem::path& hostPath, int, std::string_view) { return Make(hostPath, choices); };
}

}  // namespace web
