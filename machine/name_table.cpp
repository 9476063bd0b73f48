#include "machine/name_table.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "machine/dos_names.h"

namespace machine {

namespace {

size_t HashOf(std::string_view foldedDos) { return std::hash<std::string_view>()(foldedDos); }

// The byte of a hash that its slot does not tell: a probe passes most other
// names by it alone.
uint8_t TagOf(size_t hash) { return static_cast<uint8_t>(hash >> (std::numeric_limits<size_t>::digits - 8)); }

}  // namespace

size_t NameTable::hashOf(const Entry& entry) const { return HashOf(FoldDosName(text(entry.dos()))); }

// The slot that holds the entry of a folded name, or the empty one that ends its probe.
size_t NameTable::slotOf(std::string_view foldedDos) const {
  size_t mask = index_.size() - 1, hash = HashOf(foldedDos);
  uint8_t tag = TagOf(hash);
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint32_t held = index_[slot];
    if (held == Empty) return slot;
    if (tags_[slot] != tag) continue;
    const Entry& entry = entries_[held - 1];
    if (entry.dosSize == foldedDos.size() && CompareFolded(text(entry.dos()), foldedDos) == 0) return slot;
  }
}

void NameTable::place(uint32_t number, size_t hash) {
  size_t mask = index_.size() - 1, slot = hash & mask;
  while (index_[slot] != Empty) slot = (slot + 1) & mask;
  index_[slot] = number;
  tags_[slot] = TagOf(hash);
}

const NameTable::Entry* NameTable::find(std::string_view foldedDos) const {
  if (index_.empty()) return nullptr;
  uint32_t held = index_[slotOf(foldedDos)];
  return held == Empty ? nullptr : &entries_[held - 1];
}

void NameTable::insert(Bytes host, std::string_view dos, unsigned char type) {
  if ((live_ + 1) * 8 > index_.size() * MaxEighths) rebuild(std::max<size_t>(64, index_.size() * 2));
  Bytes dosBytes = text(host) == dos ? host : store(dos);
  Entry made{host.at, dosBytes.at, static_cast<uint8_t>(host.size), static_cast<uint8_t>(dosBytes.size), type};
  uint32_t number;
  if (free_.empty()) {
    entries_.push_back(made);
    number = static_cast<uint32_t>(entries_.size());
  } else {
    number = free_.back();
    free_.pop_back();
    entries_[number - 1] = made;
  }
  place(number, hashOf(made));
  ++live_;
}

// The bytes of the name last kept are given back, as a file made and
// removed again (a temporary file) leaves them. The entries after it in its
// probe move back into the hole as far as their own slots let them, so no
// probe ever passes a gone entry.
void NameTable::erase(const Entry* entry) {
  size_t hole = slotOf(FoldDosName(text(entry->dos())));
  Entry& erased = entries_[index_[hole] - 1];
  bytes_.giveBack(erased.dos());
  if (erased.dosAt != erased.hostAt) bytes_.giveBack(erased.host());
  erased.hostSize = 0;
  free_.push_back(index_[hole]);
  size_t mask = index_.size() - 1;
  for (size_t next = (hole + 1) & mask; index_[next] != Empty; next = (next + 1) & mask) {
    // It may move back when the hole lies on its probe: from its home up to where it is.
    if (((next - hashOf(entries_[index_[next] - 1])) & mask) >= ((next - hole) & mask)) {
      index_[hole] = index_[next];
      tags_[hole] = tags_[next];
      hole = next;
    }
  }
  index_[hole] = Empty;
  --live_;
}

void NameTable::reserve(size_t entries) {
  size_t slots = 64;
  while (slots * MaxEighths < entries * 8) slots *= 2;
  if (slots > index_.size()) rebuild(slots);
}

// The index anew in so many slots.
void NameTable::rebuild(size_t slots) {
  std::vector<uint32_t> old = std::move(index_);
  index_.assign(slots, Empty);
  tags_.assign(slots, 0);
  for (uint32_t held : old)
    if (held != Empty) place(held, hashOf(entries_[held - 1]));
}

}  // namespace machine
