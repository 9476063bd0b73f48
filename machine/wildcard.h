// DOS's wildcard rules on 8.3 names: name and extension are matched as
// fields, "*" matches the rest of its field, "?" any one character or
// nothing at the end of a field; letters match without regard to case.
#pragma once

#include <string_view>

namespace machine {

bool MatchDosPattern(std::string_view pattern, std::string_view name);

}  // namespace machine
