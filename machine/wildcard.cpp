#include "machine/wildcard.h"

#include <string>

#include "machine/dos_names.h"

namespace machine {

namespace {

// Appends one field in its fixed-width form: "*" becomes "?" up to the
// width, the rest is padded with blanks, bytes past the width are dropped.
void AppendField(std::string& out, std::string_view field, size_t width) {
  size_t start = out.size();
  for (size_t i = 0; i < field.size() && out.size() - start < width; ++i) {
    if (field[i] == '*') {
      out.append(width - (out.size() - start), '?');
      break;
    }
    out += field[i];
  }
  out.append(width - (out.size() - start), ' ');
}

// The 11-byte form of a name as DOS compares it.
std::string FixedForm(std::string_view name) {
  std::string folded = FoldDosName(name);
  std::string_view view(folded);
  size_t dot = view.find('.');
  std::string out;
  AppendField(out, view.substr(0, dot), 8);
  AppendField(out, dot == std::string_view::npos ? std::string_view() : view.substr(dot + 1), 3);
  return out;
}

}  // namespace

// A pattern with two dots matches no name.
DosPattern::DosPattern(std::string_view pattern) {
  size_t dot = pattern.find('.');
  if (dot == std::string_view::npos || pattern.find('.', dot + 1) == std::string_view::npos)
    fixed_ = FixedForm(pattern);
}

bool DosPattern::matches(std::string_view name) const {
  if (fixed_.empty()) return false;
  std::string n = FixedForm(name);
  for (size_t i = 0; i < fixed_.size(); ++i)
    if (fixed_[i] != '?' && fixed_[i] != n[i]) return false;
  return true;
}

// A valid DOS name is its fixed form with the blanks that pad each field
// taken off, so no other name has the same fixed form.
std::optional<std::string> DosPattern::onlyName() const {
  if (fixed_.empty()) return std::string();
  if (fixed_.find('?') != std::string::npos) return std::nullopt;
  std::string_view base = std::string_view(fixed_).substr(0, 8), ext = std::string_view(fixed_).substr(8);
  base = base.substr(0, base.find_last_not_of(' ') + 1);
  ext = ext.substr(0, ext.find_last_not_of(' ') + 1);
  if (base.empty()) return std::string();
  std::string name(base);
  if (!ext.empty()) name.append(".").append(ext);
  return name;
}

bool MatchDosPattern(std::string_view pattern, std::string_view name) { return DosPattern(pattern).matches(name); }

}  // namespace machine
