// Key names of --keys, as a PC keyboard's BIOS delivers each key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One key by name ("up", "esc", "a", "7") or as 0xNNNN.
std::optional<uint16_t> KeyByName(std::string_view name);

// A comma-separated list of items, each one or more keys joined by "+".
// On a bad name, nullopt with the name in `bad`.
std::optional<std::vector<std::vector<uint16_t>>> ParseKeyList(std::string_view list, std::string& bad);

}  // namespace host
