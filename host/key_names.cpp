/*
 * Turns the text of a key list into key codes. ParseKeyList splits it at commas and plus signs and
 * gives each piece to KeyByName, which tries the table of names, then a single character, then
 * hexadecimal. A piece that fits none of these ends the whole parse, so no partial list is
 * returned.
 */
#include "host/key_names.h"

#include <charconv>

#include "machine/pc_keys.h"

namespace host {

namespace {

struct NamedKey {
  const char* name;
  uint16_t key;
};

using namespace machine;

constexpr NamedKey NamedKeys[] = {
    {"up", PcKeyUp},       {"down", PcKeyDown},   {"left", PcKeyLeft}, {"right", PcKeyRight},
    {"esc", PcKeyEsc},     {"space", PcKeySpace}, {"enter", PcKeyEnter}, {"tab", PcKeyTab},
    {"backspace", PcKeyBackspace},
};

// Takes exactly "0x" and four digits, so the value always fits 16 bits. from_chars knows no "0x"
// prefix, hence the start at the third character, and the check of end refuses "0x12G4".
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
  // Capital letters are refused: "a" names a key, "A" does not.
  if (name.size() == 1 && !(name[0] >= 'A' && name[0] <= 'Z')) {
    if (std::optional<uint16_t> key = PcCharacterKey(name[0])) return key;
  }
  return HexKey(name);
}

// "up,a+b" gives two groups, {up} and {a, b}; an empty list gives no groups and is no error.
std::optional<std::vector<std::vector<uint16_t>>> ParseKeyList(std::string_view list, std::string& bad) {
  std::vector<std::vector<uint16_t>> groups;
  if (list.empty()) return groups;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string_view item = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    std::vector<uint16_t> group;
    size_t from = 0;
    // The <= lets a trailing "+" yield an empty name, which KeyByName refuses.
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
