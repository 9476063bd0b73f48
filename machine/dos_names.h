// DOS names in code page 932: folding, 8.3 validity, path splitting and the
// short aliases under which other host names are handed out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace machine {

// Upper-cases ASCII letters, leaving the second bytes of double-byte characters.
std::string FoldDosName(std::string_view name);

// Compares two names as FoldDosName gives them (negative, zero, positive), without making them.
int CompareFolded(std::string_view a, std::string_view b);

// True for a name DOS can hold as it stands: 1 to 8 bytes, optionally a dot
// and 1 to 3 more, of characters DOS allows in names.
bool IsValidShortName(std::string_view name);

// The components of a DOS path between "\" or "/" separators, never splitting
// a double-byte character. Empty components are dropped.
std::vector<std::string> SplitDosPath(std::string_view path);

// Alias base and extension for a name that is not a valid short name, before
// the "~N" tail: at most 6 and 3 bytes of allowed characters, upper case.
struct AliasParts {
  std::string base;
  std::string ext;
};
AliasParts AliasPartsOf(std::string_view cp932Name);

// "BASE~N.EXT", the base cut so that base and tail fit in 8 bytes.
std::string MakeAlias(const AliasParts& parts, unsigned n);

}  // namespace machine
