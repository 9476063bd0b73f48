#include "host/key_names.h"

#include <charconv>

namespace host {

namespace {

struct NamedKey {
  const char* name;
  uint16_t key;
};

constexpr NamedKey NamedKeys[] = {
    {"up", 0x48E0},    {"down", 0x50E0},  {"left", 0x4BE0}, {"right", 0x4DE0},     {"esc", 0x011B},
    {"space", 0x3920}, {"enter", 0x1C0D}, {"tab", 0x0F09},  {"backspace", 0x0E08},
};

// Scan codes of the letters a to z and of the digits 0 to 9.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t DigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

std::optional<uint16_t> HexKey(std::string_view text) {
  if (text.size() != 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  uint16_t value = 0;
  auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<uint16_t> KeyByName(std::string_view name) {
  for (const NamedKey& named : NamedKeys)
    if (name == named.name) return named.key;
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(LetterScan[c - 'a'] << 8 | c);
    if (c >= '0' && c <= '9') return static_cast<uint16_t>(DigitScan[c - '0'] << 8 | c);
  }
  return HexKey(name);
}

std::optional<std::vector<std::vector<uint16_t>>> ParseKeyList(std::string_view list, std::string& bad) {
  std::vector<std::vector<uint16_t>> groups;
  if (list.empty()) return groups;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string_view item = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    std::vector<uint16_t> group;
    size_t from = 0;
    while (from <= item.size()) {
      size_t plus = item.find('+', from);
      std::string_view name = item.substr(from, plus == std::string_view::npos ? std::string_view::npos : plus - from);
      std::optional<uint16_t> key = KeyByName(name);
      if (!key) {
        bad = std::string(name);
        return std::nullopt;
      }
      group.push_back(*key);
      if (plus == std::string_view::npos) break;
      from = plus + 1;
    }
    groups.push_back(std::move(group));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return groups;
}

}  // namespace host
