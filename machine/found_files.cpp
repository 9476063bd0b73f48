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
  if (hostName == dosName) {
    files_.push_back(bytes_.store(dosName));
    return;
  }
  std::string names(dosName);
  names.append(1, '\0').append(hostName);
  files_.push_back(bytes_.store(names));
}

void FoundFiles::sort() {
  std::sort(files_.begin(), files_.end(), [this](NameBytes::Bytes a, NameBytes::Bytes b) {
    std::string_view first = bytes_.text(a), second = bytes_.text(b);
    return HandOutOrder(first.substr(0, first.find('\0')), second.substr(0, second.find('\0')));
  });
  files_.shrink_to_fit();
}

}  // namespace machine
