// The front-ends of the front-end module, by the names --display takes, in
// the order an automatic choice tries them. The module's entry for each is
// named after it (frontends/frontend_entry.h, PEXLO_FRONTEND_ENTRY): a new
// front-end is its own files, its line here and its line in the module's
// build.
#pragma once

#include <string_view>

namespace frontends {

inline constexpr std::string_view FrontendNames[] = {"window", "terminal"};

}  // namespace frontends
