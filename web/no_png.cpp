// The page writes no PNG pictures: its canvas is the shown screen.
#include "host/png_image.h"

namespace host {

bool WriteValuesPng(const std::string&, int, int, const ValueRows&, std::string& reason) {
  reason = "no PNG pictures are written on the page";
  return false;
}

bool WriteScreenPng(const std::string& path, const machine::ScreenBytes&, std::string& reason) {
  return WriteValuesPng(path, 0, 0, {}, reason);
}

std::optional<ScreenPicture> ReadScreenPng(const std::string&) { return std::nullopt; }

}  // namespace host
