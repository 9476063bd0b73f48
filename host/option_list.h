// Every host option once: its name, the form of its value, its help and how
// it is set. The command line, --help and the hints of a bad option all read
// this list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_options.h"

namespace host {

struct HostOption {
  enum class Takes { Nothing, Value, MaybeValue };
  std::string_view name;   // without the leading "--"
  Takes takes = Takes::Nothing;
  std::string form;        // the value as --help shows it: "N", "FILE", "auto|none"
  std::string_view help;   // lines for --help
  // Sets the option from its value (empty for a flag or a value left out);
  // false when the value is bad.
  std::function<bool(const std::string& value, HostOptions&)> set;
  std::string values = "";  // what the value may be, when its form does not list it

  // The choices of a form such as "auto|window|none", each as written; empty
  // when the form is not a list of words.
  std::vector<std::string> choices() const;
  // What a bad value may be instead, in words: "auto, window or none".
  std::string allowed() const;
};

const std::vector<HostOption>& HostOptionList();

// The option of a name (without "--"), or null.
const HostOption* FindHostOption(std::string_view name);

// The program's own option letters and what each does, for --help and for
// the warning about a letter the program passes over.
struct ProgramOption {
  char letter;
  std::string_view help;
};
const std::vector<ProgramOption>& ProgramOptionList();

}  // namespace host
