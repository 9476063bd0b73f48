#include "host/watch/saved_outputs.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace fs = std::filesystem;

namespace host {

uint32_t SavedRecords::keep(std::string_view first, std::string_view second) {
  // A picture named from "." shares what follows its "./" (DotSlash).
  size_t dotSlash = second.starts_with("./") && !first.starts_with("./") ? 2 : 0;
  size_t shared = 0;
  while (shared < std::min<size_t>({first.size(), second.size() - dotSlash, MostShared}) &&
         first[shared] == second[dotSlash + shared])
    ++shared;
  if (dotSlash && shared == 0) dotSlash = 0;
  second.remove_prefix(dotSlash + shared);
  size_t bytes = first.size() + second.size() + 3;
  // A block takes records while they fit in its 64 KB, so each begins within
  // it; a longer one has a block of its own.
  if (blocks_.empty() || blocks_.back().size() + bytes > BlockBytes) {
    if (blocks_.size() == size_t{1} << (32 - BlockBits)) throw std::length_error("too many saved files");
    blocks_.emplace_back();
    blocks_.back().reserve(std::max<size_t>(BlockBytes, bytes));
  }
  std::string& block = blocks_.back();
  auto record = static_cast<uint32_t>(((blocks_.size() - 1) << BlockBits) | block.size());
  block.append(first).append(1, '\0').append(1, static_cast<char>(shared | (dotSlash ? DotSlash : 0)));
  block.append(second).append(1, '\0');
  return record;
}

std::string SavedRecords::second(uint32_t record) const {
  std::string_view first = begin(record);
  const char* after = first.data() + first.size() + 1;
  auto shared = static_cast<unsigned char>(*after);
  std::string second = shared & DotSlash ? "./" : "";
  return second.append(first.substr(0, shared & MostShared)).append(after + 1);
}

// A path as one spelling of its place: normal, and relative to the folder
// the host started in when it lies in it. Places are told apart this way,
// so a save costs no system call.
std::string SavedOutputs::placeOf(const fs::path& path) {
  std::error_code ec;
  if (startFolder_.empty()) startFolder_ = fs::current_path(ec);
  std::string place = (startFolder_ / path).lexically_normal().native();
  const std::string& start = startFolder_.native();
  if (!start.empty() && place.size() > start.size() && place.compare(0, start.size(), start) == 0 &&
      (start.back() == '/' || place[start.size()] == '/'))
    place.erase(0, start.size() + (start.back() == '/' ? 0 : 1));
  return place;
}

size_t SavedOutputs::slotOf(std::string_view file) const {
  size_t mask = slots_.size() - 1;
  for (size_t slot = std::hash<std::string_view>()(file) & mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == Empty || records_.first(slots_[slot]) == file) return slot;
}

void SavedOutputs::grow() {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Empty);
  for (uint32_t record : old)
    if (record != Empty) slots_[slotOf(records_.first(record))] = record;
}

std::optional<fs::path> SavedOutputs::note(const fs::path& output, const fs::path& picture) {
  std::string file = placeOf(output);
  if ((files_ + 1) * 8 > slots_.size() * 7) grow();
  uint32_t& slot = slots_[slotOf(file)];
  if (slot == Empty) {
    slot = records_.keep(file, picture.native());
    ++files_;
    return std::nullopt;
  }
  fs::path earlier(records_.second(slot));
  std::error_code ec;
  if (placeOf(earlier) == placeOf(picture) || fs::equivalent(startFolder_ / earlier, startFolder_ / picture, ec))
    return std::nullopt;
  slot = records_.keep(file, picture.native());
  return earlier;
}

}  // namespace host
