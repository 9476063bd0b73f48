#include "machine/codepage.h"

#ifdef PEXLO_CP932_TABLE
#include "machine/cp932_table.h"
#else
#include <iconv.h>
#endif

namespace machine {

namespace {

#ifndef PEXLO_CP932_TABLE
// One conversion direction, opened once and reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> operator()(std::string_view text) const {
    if (!ok()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t cd_;
};
#endif

// The length of the UTF-8 sequence at text[i]; 1 for a byte that begins
// none, or a sequence cut short, so that it stands alone.
size_t Utf8Length(std::string_view text, size_t i) {
  auto lead = static_cast<unsigned char>(text[i]);
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

#ifdef PEXLO_CP932_TABLE
// A C library with no code page 932 converter: the table made from the Linux
// build's.
std::optional<std::string> Cp932ToUtf8(std::string_view text) { return cp932::ToUtf8(text); }
std::optional<std::string> Utf8ToCp932(std::string_view text) { return cp932::FromUtf8(text); }
#else
std::optional<std::string> Cp932ToUtf8(std::string_view text) {
  static const Converter convert("UTF-8", "CP932");
  return convert(text);
}

std::optional<std::string> Utf8ToCp932(std::string_view text) {
  static const Converter convert("CP932", "UTF-8");
  return convert(text);
}
#endif

std::string Utf8ToCp932Lossy(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8Length(text, i);
    std::optional<std::string> one = Utf8ToCp932(text.substr(i, n));
    out += one ? *one : "_";
    i += n;
  }
  return out;
}

}  // namespace machine
