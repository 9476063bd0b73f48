// The word a mistyped one most likely meant, for "did you mean" hints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The candidate nearest to word: one or two letters typed wrong, left out,
// added or swapped (one for words of up to four letters), or the only
// candidate that begins with word; nullopt when none is that near.
std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace host
