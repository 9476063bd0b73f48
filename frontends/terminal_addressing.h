// Whether the terminal that TERM names can move its cursor: the terminal
// front-end draws nothing where it cannot.
#pragma once

#include <string>

namespace frontends {

// Empty when it can, else why not. No for a TERM unset or empty, and for an
// entry of the terminal database without cursor addressing (dumb, hard-copy
// terminals); yes for a terminal the database does not know, which is then
// taken to speak the usual sequences.
std::string CannotAddressCursor(const char* term);

}  // namespace frontends
