#include "web/page_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "host/watch/picture_check.h"

// The browser's side: the picture made of the file, fitted by the plan of
// PlanFit. Returns 1 once it has read the picture's size after its
// orientation (result[0], result[1]), with the pixels of the part kept in
// result[2] (made width x height in result[3], result[4], unpremultiplied
// RGBA rows, to be freed), or 0 there over the limits or when it cannot be
// decoded; returns 0 when it cannot read the file.
extern "C" int pexlo_page_decode(const char* path, int fit, int maxPixels, int maxSide, intptr_t* result);
// What became of a picture the program opened: made (1) or read as stored (0).
extern "C" void pexlo_page_opened(const char* path, int made);

namespace web {

namespace {

// As the Linux decoder's: a made BMP stays within 192 MB, and a picture of a
// few columns and millions of rows is not begun.
constexpr int MaxPixels = 64 << 20;
constexpr int MaxSide = 65535;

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

std::string OverLimit(int width, int height) {
  std::string size = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, ";
  if (static_cast<int64_t>(width) * height > MaxPixels) return size + "over the limit of 64 million";
  if (width > MaxSide || height > MaxSide) return size + "over the limit of 65535 on a side";
  return "";
}

machine::MadePicture Refused(std::string reason) { return {Kind::Refused, {}, std::move(reason)}; }

struct Free {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// The picture decoded by the browser, fitted and made into a BMP.
machine::MadePicture Decoded(const std::filesystem::path& hostPath, const Head& head, PictureChoices choices) {
  intptr_t result[5] = {};
  if (!pexlo_page_decode(hostPath.c_str(), static_cast<int>(choices.fit), MaxPixels, MaxSide, result)) {
    if (IsPictureFormat(head.bytes)) return Refused("the picture cannot be decoded");
    if (!choices.decodeRefused) return {};  // no picture: the program says what it is
    return Refused("not a picture format that can be decoded");
  }
  std::unique_ptr<uint8_t, Free> pixels(reinterpret_cast<uint8_t*>(result[2]));
  if (std::string over = OverLimit(static_cast<int>(result[0]), static_cast<int>(result[1])); !over.empty())
    return Refused(over);
  if (!pixels) return Refused("the picture cannot be decoded");
  pexlo_page_opened(hostPath.c_str(), 1);
  return {Kind::Made, MadeBmp(pixels.get(), static_cast<int>(result[3]), static_cast<int>(result[4]), choices.centred), ""};
}

machine::MadePicture Make(const std::filesystem::path& hostPath, PictureChoices choices) {
  Head head = HeadOf(hostPath);
  bool bmp = Starts(head.bytes, 0, "BM");
  machine::MadePicture made;
  if (!head.refusal.empty() && (!bmp || choices.decodeRefused)) made = Decoded(hostPath, head, choices);
  if (made.kind != Kind::Made) pexlo_page_opened(hostPath.c_str(), 0);
  return made;
}

}  // namespace

host::PictureMaker PageMaker(PictureChoices choices) {
  return [choices](const std::filesystem::path& hostPath, int) { return Make(hostPath, choices); };
}

}  // namespace web
