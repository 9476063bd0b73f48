// DOS's wildcard rules on 8.3 names: name and extension are matched as
// fields, "*" matches the rest of its field, "?" any one character or
// nothing at the end of a field; letters match without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace machine {

// A pattern in the fixed 11-byte form DOS compares, made once for a search
// that tries it on every name of a folder.
class DosPattern {
 public:
  explicit DosPattern(std::string_view pattern);
  bool matches(std::string_view name) const;
  // The one name, folded, that a pattern without "*" or "?" matches; empty
  // when it can match none; nullopt for a pattern with wildcards.
  std::optional<std::string> onlyName() const;

 private:
  std::string fixed_;  // empty for a pattern that matches nothing
};

bool MatchDosPattern(std::string_view pattern, std::string_view name);

}  // namespace machine
