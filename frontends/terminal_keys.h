// Bytes from a terminal in raw mode turned into BIOS keys: the arrows in all
// the escape sequences terminals send for them, Esc, space, Enter, letters,
// digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontends {

class TerminalKeyParser {
 public:
  // Takes bytes read; returns the keys they complete.
  std::vector<uint16_t> feed(const std::string& bytes);
  // No more bytes came soon after: a pending lone Esc is the Esc key.
  std::vector<uint16_t> timeout();
  bool pending() const { return !pending_.empty(); }

 private:
  std::string pending_;
};

}  // namespace frontends
