#include "frontends/terminal_keys.h"

#include "machine/pc_keys.h"

namespace frontends {

namespace {

using namespace machine;
constexpr uint16_t Esc = PcKeyEsc;

uint16_t ArrowKey(char final) {
  switch (final) {
    case 'A': return PcKeyUp;
    case 'B': return PcKeyDown;
    case 'C': return PcKeyRight;
    case 'D': return PcKeyLeft;
    default: return 0;
  }
}

uint16_t PlainKey(unsigned char c) {
  if (std::optional<uint16_t> key = PcCharacterKey(static_cast<char>(c))) return *key;
  switch (c) {
    case ' ': return PcKeySpace;
    case '\r':
    case '\n': return PcKeyEnter;
    case '\t': return PcKeyTab;
    case 0x7F:
    case 0x08: return PcKeyBackspace;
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
  if (s[1] == '_' || s[1] == 'P' || s[1] == ']') {  // a terminal's answer string, ended by ESC \ (or BEL)
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a' && s[1] == ']') return i + 1;
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return 0;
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
