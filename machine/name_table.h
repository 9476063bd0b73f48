// One folder's names and their DOS names, held compactly for folders of
// any size: the bytes of the names in blocks that never move, an entry of
// 12 bytes for each name, and an open-addressing index that finds entries
// by their folded DOS names (no two entries fold alike), a byte of each
// one's hash beside its slot; a removal moves the entries after it back.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "machine/name_bytes.h"

namespace machine {

class NameTable {
 public:
  using Bytes = NameBytes::Bytes;
  struct Entry {
    uint32_t hostAt, dosAt;  // the DOS name is the host name's bytes when the two are spelled alike
    uint8_t hostSize, dosSize;
    mutable unsigned char type;
    Bytes host() const { return {hostAt, hostSize}; }
    Bytes dos() const { return {dosAt, dosSize}; }
  };

  // Keeps a name's bytes (at most 255); they stay where they are while the table lives.
  Bytes store(std::string_view bytes) { return bytes_.store(bytes); }
  std::string_view text(Bytes bytes) const { return bytes_.text(bytes); }
  // Room for this many entries in all.
  void reserve(size_t entries);

  // The entry whose DOS name folds to foldedDos.
  const Entry* find(std::string_view foldedDos) const;
  bool contains(std::string_view foldedDos) const { return find(foldedDos) != nullptr; }
  // A new entry; its DOS name must fold unlike every other's.
  void insert(Bytes host, std::string_view dos, unsigned char type);
  void erase(const Entry* entry);
  size_t size() const { return live_; }

  template <typename Visit>
  void forEach(Visit visit) const {
    for (const Entry& entry : entries_)
      if (entry.hostSize) visit(entry);
  }

 private:
  enum : uint32_t { Empty = 0 };
  // The index grows before more than 7/8 of its slots are taken: a folder
  // of 200,000 names costs 1 MB of index, and a probe a few steps.
  static constexpr size_t MaxEighths = 7;
  size_t hashOf(const Entry& entry) const;  // its slot is where its probe begins
  size_t slotOf(std::string_view foldedDos) const;
  void place(uint32_t number, size_t hash);
  void rebuild(size_t slots);

  NameBytes bytes_;
  std::deque<Entry> entries_;  // an erased one keeps its place, with no host name, for the next
  std::vector<uint32_t> free_;  // numbers of erased entries
  std::vector<uint32_t> index_;  // entry number + 1, or Empty; a power of two long
  std::vector<uint8_t> tags_;    // beside each slot, a byte of its entry's hash
  size_t live_ = 0;               // entries indexed
};

}  // namespace machine
