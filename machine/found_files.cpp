#include "machine/found_files.h"

#include <algorithm>

namespace machine {

namespace {

unsigned char AsciiUpper(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// By the names in ASCII upper case, byte by byte, then as they stand; no
// copies, as a folder's names are sorted at every search.
bool HandOutOrder(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return AsciiUpper(a[i]) < AsciiUpper(b[i]);
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

void FoundFiles::add(std::string_view dosName, std::string_view hostName) {
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  bytes_.append(dosName).append(1, '\0').append(hostName).append(1, '\0');
}

void FoundFiles::sort() {
  std::sort(starts_.begin(), starts_.end(), [this](uint32_t a, uint32_t b) {
    return HandOutOrder(std::string_view(bytes_.data() + a), std::string_view(bytes_.data() + b));
  });
}

}  // namespace machine
