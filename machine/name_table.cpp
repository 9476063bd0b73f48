#include "machine/name_table.h"

#include <algorithm>
#include <functional>

#include "machine/dos_names.h"

namespace machine {

// The slot that holds the entry of a folded name, or the empty one that ends its probe.
size_t NameTable::slotOf(std::string_view foldedDos) const {
  size_t mask = index_.size() - 1;
  for (size_t slot = std::hash<std::string_view>()(foldedDos) & mask;; slot = (slot + 1) & mask) {
    uint32_t held = index_[slot];
    if (held == Empty) return slot;
    if (held != Gone) {
      const Entry& entry = entries_[held - 1];
      if (entry.dosSize == foldedDos.size() && CompareFolded(text(entry.dos()), foldedDos) == 0) return slot;
    }
  }
}

const NameTable::Entry* NameTable::find(std::string_view foldedDos) const {
  if (index_.empty()) return nullptr;
  uint32_t held = index_[slotOf(foldedDos)];
  return held == Empty ? nullptr : &entries_[held - 1];
}

// Slots for so many entries: a power of two, at most MaxEighths of it full,
// or 13/16 of it right after a rebuild, so that many more inserts come
// before the next; a rebuild the gone entries made keeps its size.
size_t NameTable::slotsFor(size_t entries, size_t sixteenths) const {
  size_t slots = 64;
  while (slots * sixteenths < entries * 16) slots *= 2;
  return std::max(slots, index_.size());
}

void NameTable::insert(Bytes host, std::string_view dos, unsigned char type) {
  if ((filled_ + 1) * 8 > index_.size() * MaxEighths) rebuild(slotsFor(live_ + 1, 13));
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
  std::string folded = FoldDosName(dos);
  size_t mask = index_.size() - 1, slot = std::hash<std::string_view>()(folded) & mask;
  while (index_[slot] != Empty && index_[slot] != Gone) slot = (slot + 1) & mask;
  filled_ += index_[slot] == Empty;
  index_[slot] = number;
  ++live_;
}

// The bytes of the name last kept are given back, as a file made and
// removed again (a temporary file) leaves them.
void NameTable::erase(const Entry* entry) {
  size_t slot = slotOf(FoldDosName(text(entry->dos())));
  Entry& erased = entries_[index_[slot] - 1];
  bytes_.giveBack(erased.dos());
  if (erased.dosAt != erased.hostAt) bytes_.giveBack(erased.host());
  erased.hostSize = 0;
  free_.push_back(index_[slot]);
  index_[slot] = Gone;
  --live_;
}

void NameTable::reserve(size_t entries) {
  size_t slots = slotsFor(entries, MaxEighths * 2);
  if (slots > index_.size()) rebuild(slots);
}

// The index anew in so many slots, the gone ones left behind.
void NameTable::rebuild(size_t slots) {
  std::vector<uint32_t> old = std::move(index_);
  index_.assign(std::max<size_t>(64, slots), Empty);
  filled_ = live_;
  size_t mask = index_.size() - 1;
  for (uint32_t held : old) {
    if (held == Empty || held == Gone) continue;
    size_t slot = std::hash<std::string_view>()(FoldDosName(text(entries_[held - 1].dos()))) & mask;
    while (index_[slot] != Empty) slot = (slot + 1) & mask;
    index_[slot] = held;
  }
}

}  // namespace machine
