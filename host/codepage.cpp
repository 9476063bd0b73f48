/*
 * Converts text between the host's UTF-8 and code page 932, and passes console output on in pieces
 * as it arrives. Since a write may end in the middle of a double-byte character, the output object
 * carries that half over to its next call.
 */
#include "host/codepage.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

#include "host/visible_text.h"
#include "machine/codepage.h"

namespace host {

bool LocaleIsUtf8() {
  // Without this the process stays in the "C" locale and the codeset would not be the user's.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

std::optional<std::string> ToCp932(std::string_view text) {
  if (machine::IsAscii(text)) return std::string(text);
  return machine::Utf8ToCp932(text);
}

std::string Cp932ToUtf8Lossy(std::string_view text) {
  if (machine::IsAscii(text)) return std::string(text);
  // Only text that fails as a whole is redone character by character, so one bad character costs
  // one "?".
  if (std::optional<std::string> whole = machine::Cp932ToUtf8(text)) return *whole;
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t n = machine::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    std::optional<std::string> one = machine::Cp932ToUtf8(text.substr(i, n));
    out += one ? *one : "?";
    i += n;
  }
  return out;
}

void ConsoleOutput::operator()(std::string_view bytes) {
  if (!toUtf8_) return write(bytes);
  std::string text = pending_ + std::string(bytes);
  pending_.clear();
  // Keep a lead byte at the very end for the next write.
  size_t i = 0;
  while (i < text.size()) i += machine::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  // The walk starts at the front because a second byte can look like a lead byte. For 0x41 0x95, i
  // goes 1, 3 and passes the size 2, so 0x95 waits.
  if (i > text.size()) {
    pending_ = text.substr(text.size() - 1);
    text.pop_back();
  }
  write(Cp932ToUtf8Lossy(text));
}

void ConsoleOutput::write(std::string_view text) const {
  std::string shown = visible_ ? VisibleText(text, toUtf8_) : std::string(text);
  if (sink_) return sink_(shown);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fflush(stdout);
}

}  // namespace host
