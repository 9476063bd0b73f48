/*
 * Fetches the status text and shown picture through the host's link, and cuts text to fit C
 * buffers.
 */
#include "frontends/frontend_table.h"

#include <algorithm>
#include <cstring>

namespace frontends {

std::string MachineLink::status(bool utf8) const {
  char text[256];
  size_t length = link_.status_text(link_.machine, utf8, text, sizeof text);
  // A length of 256 or more means the text was cut: 300 asks again with 301 bytes, the NUL
  // included.
  if (length < sizeof text) return std::string(text, length);
  std::string whole(length + 1, '\0');
  link_.status_text(link_.machine, utf8, whole.data(), whole.size());
  whole.resize(length);
  return whole;
}

PexloShownPicture MachineLink::shown() const {
  PexloShownPicture shown{};
  link_.shown_picture(link_.machine, &shown);
  return shown;
}

void CopyOut(std::string_view text, char* out, size_t size) {
  // With no room even for the NUL, size - 1 would wrap round.
  if (!size) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace frontends
