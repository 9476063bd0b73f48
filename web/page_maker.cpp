#include "web/page_maker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/picture_check.h"

// The browser's side: decodes the file and keeps it for the next call.
// Returns 1 once it has the picture's size after its orientation (size[0],
// size[1]), and size[2] = 1 when it has decoded it too, which it does not
// over the limits; 0 when it cannot read it.
extern "C" int pexlo_page_decode(const char* path, int maxPixels, int maxSide, int* size);
// The kept picture scaled and cropped as planned (scaled width and height,
// left, top, width, height), as unpremultiplied RGBA rows into rgba; 0 when it fails.
extern "C" int pexlo_page_pixels(const int* plan, uint8_t* rgba);
// What became of a picture the program opened: made (with its plan) or read as stored.
extern "C" void pexlo_page_opened(const char* path, int made, const int* plan, int centred);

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

bool IsJpeg(const std::string& bytes) { return Starts(bytes, 0, "\xFF\xD8\xFF"); }

// The formats a browser reads, known by their first bytes.
bool IsPictureFormat(const std::string& b) {
  return Starts(b, 0, "BM") || IsJpeg(b) || Starts(b, 0, "\x89PNG") || Starts(b, 0, "GIF8") ||
         (Starts(b, 0, "RIFF") && Starts(b, 8, "WEBP")) || Starts(b, 4, "ftyp");
}

std::string OverLimit(int width, int height) {
  std::string size = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, ";
  if (static_cast<int64_t>(width) * height > MaxPixels) return size + "over the limit of 64 million";
  if (width > MaxSide || height > MaxSide) return size + "over the limit of 65535 on a side";
  return "";
}

machine::MadePicture Refused(std::string reason) { return {Kind::Refused, {}, std::move(reason)}; }

// The picture decoded by the browser, fitted and made into a BMP.
machine::MadePicture Decoded(const std::filesystem::path& hostPath, const Head& head, PictureChoices choices) {
  int size[3] = {0, 0, 0};
  if (!pexlo_page_decode(hostPath.c_str(), MaxPixels, MaxSide, size)) {
    if (IsPictureFormat(head.bytes)) return Refused("the picture cannot be decoded");
    if (!choices.decodeRefused) return {};  // no picture: the program says what it is
    return Refused("not a picture format that can be decoded");
  }
  if (std::string over = OverLimit(size[0], size[1]); !over.empty()) return Refused(over);
  FitPlan plan = PlanFit(size[0], size[1], choices.fit, IsJpeg(head.bytes));
  int planned[] = {plan.scaledWidth, plan.scaledHeight, plan.left, plan.top, plan.width, plan.height};
  std::vector<uint8_t> rgba(static_cast<size_t>(plan.width) * plan.height * 4);
  if (!size[2] || !pexlo_page_pixels(planned, rgba.data())) return Refused("the picture cannot be decoded");
  pexlo_page_opened(hostPath.c_str(), 1, planned, choices.centred);
  return {Kind::Made, MadeBmp(rgba.data(), plan.width, plan.height, choices.centred), ""};
}

machine::MadePicture Make(const std::filesystem::path& hostPath, PictureChoices choices) {
  Head head = HeadOf(hostPath);
  bool bmp = Starts(head.bytes, 0, "BM");
  machine::MadePicture made;
  if (!head.refusal.empty() && (!bmp || choices.decodeRefused)) made = Decoded(hostPath, head, choices);
  if (made.kind != Kind::Made) pexlo_page_opened(hostPath.c_str(), 0, nullptr, choices.centred);
  return made;
}

}  // namespace

machine::PictureMaker PageMaker(PictureChoices choices) {
  return [choices](const std::filesystem::path& hostPath) { return Make(hostPath, choices); };
}

}  // namespace web
