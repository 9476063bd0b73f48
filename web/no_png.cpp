// The page writes no PNG pictures: its canvas is the shown screen.
#include "host/png_image.h"

namespace host {

bool WriteScreenPng(const std::string&, const machine::ScreenBytes&, std::string& reason) {
  reason = "no PNG pictures are written on the page";
  return false;
}

std::optional<ScreenPicture> ReadScreenPng(const std::string&) { return std::nullopt; }

}  // namespace host
