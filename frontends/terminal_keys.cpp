#include "frontends/terminal_keys.h"

namespace frontends {

namespace {

constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t DigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
constexpr uint16_t Esc = 0x011B;

uint16_t ArrowKey(char final) {
  switch (final) {
    case 'A': return 0x48E0;
    case 'B': return 0x50E0;
    case 'C': return 0x4DE0;
    case 'D': return 0x4BE0;
    default: return 0;
  }
}

uint16_t PlainKey(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(LetterScan[c - 'a'] << 8 | c);
  if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(LetterScan[c - 'A'] << 8 | c);
  if (c >= '0' && c <= '9') return static_cast<uint16_t>(DigitScan[c - '0'] << 8 | c);
  switch (c) {
    case ' ': return 0x3920;
    case '\r':
    case '\n': return 0x1C0D;
    case '\t': return 0x0F09;
    case 0x7F:
    case 0x08: return 0x0E08;
    default: return 0;
  }
}

// Length of a complete escape sequence at the start of s, 0 if more is needed,
// and the key it stands for (0 for one the handheld has no key for).
size_t Sequence(const std::string& s, uint16_t& key) {
  key = 0;
  if (s.size() < 2) return 0;
  if (s[1] == 'O') {  // ESC O A: arrows in application mode
    if (s.size() < 3) return 0;
    key = ArrowKey(s[2]);
    return 3;
  }
  if (s[1] != '[') {  // Esc, then an ordinary key
    key = Esc;
    return 1;
  }
  for (size_t i = 2; i < s.size(); ++i) {  // ESC [ parameters final, e.g. ESC [ 1 ; 5 A
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x40 && c <= 0x7E) {
      key = ArrowKey(static_cast<char>(c));
      return i + 1;
    }
  }
  return 0;
}

}  // namespace

std::vector<uint16_t> TerminalKeyParser::feed(const std::string& bytes) {
  pending_ += bytes;
  std::vector<uint16_t> keys;
  while (!pending_.empty()) {
    if (pending_[0] == '\x1b') {
      uint16_t key = 0;
      size_t length = Sequence(pending_, key);
      if (length == 0) break;  // wait for the rest, or for the timeout
      if (key) keys.push_back(key);
      pending_.erase(0, length);
      continue;
    }
    if (uint16_t key = PlainKey(static_cast<unsigned char>(pending_[0]))) keys.push_back(key);
    pending_.erase(0, 1);
  }
  return keys;
}

std::vector<uint16_t> TerminalKeyParser::timeout() {
  std::vector<uint16_t> keys;
  if (pending_ == "\x1b") keys.push_back(Esc);
  pending_.clear();
  return keys;
}

}  // namespace frontends
