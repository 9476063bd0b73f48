#include "frontends/terminal_addressing.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

// Last: the terminal database's header defines a macro for every capability.
#include <term.h>

namespace frontends {

namespace {

// TERM as a message names it: only a plain name is repeated.
std::string Named(std::string_view term) {
  bool plain = std::all_of(term.begin(), term.end(), [](char c) { return c > ' ' && c < 0x7F; });
  return plain ? "TERM=" + std::string(term) : "TERM";
}

}  // namespace

std::string CannotAddressCursor(const char* term) {
  if (!term || !*term) return "the terminal cannot move its cursor (TERM is not set)";
  const std::string cannot = "the terminal cannot move its cursor (" + Named(term) + ")";
  TERMINAL* before = cur_term;
  int error = 0;
  // 0 when the entry is read; else error 1 says a hard-copy terminal, 0 or -1 an unknown one.
  if (setupterm(term, STDOUT_FILENO, &error) != 0) return error == 1 ? cannot : "";
  const char* move = tigetstr("cup");
  bool moves = move && move != reinterpret_cast<const char*>(-1);
  del_curterm(set_curterm(before));
  return moves ? "" : cannot;
}

}  // namespace frontends
