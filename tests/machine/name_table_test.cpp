// A folder's name table against a plain map of the same names, through
// growth and removals that leave holes inside its probes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "machine/dos_names.h"
#include "machine/name_table.h"

namespace {

// Names are drawn from 9000 over 60000 steps, so most steps meet one seen before. An absent name
// is always inserted and a present one erased two times in three, which settles near 5400 entries,
// with erasures and insertions mixed throughout.
TEST(NameTable, FindsWhatAMapHoldsThroughGrowthAndRemovals) {
  machine::NameTable table;
  std::map<std::string, std::string> model;  // folded DOS name to host name
  std::mt19937 random(7);
  auto nameOf = [](unsigned n) { return "N" + std::to_string(n) + ".BMP"; };
  for (int step = 0; step < 60000; ++step) {
    std::string dos = nameOf(random() % 9000);
    std::string folded = machine::FoldDosName(dos);
    const machine::NameTable::Entry* entry = table.find(folded);
    ASSERT_EQ(entry != nullptr, model.count(folded) == 1) << step << " " << dos;
    if (entry && random() % 3 != 0) {
      // The text is compared before the erase, while the entry is still in the table.
      EXPECT_EQ(table.text(entry->host()), model[folded]);
      table.erase(entry);
      model.erase(folded);
    } else if (!entry) {
      std::string host = "host of " + dos;
      table.insert(table.store(host), dos, 0);
      model[folded] = host;
    }
    ASSERT_EQ(table.size(), model.size());
  }
  // The walk looks up one name a step, so a neighbour lost to an erase could go unseen; this sweep
  // asks for every name, held or not.
  for (unsigned n = 0; n < 9000; ++n) {
    std::string folded = machine::FoldDosName(nameOf(n));
    const machine::NameTable::Entry* entry = table.find(folded);
    ASSERT_EQ(entry != nullptr, model.count(folded) == 1) << n;
    if (entry) {
      EXPECT_EQ(table.text(entry->host()), model[folded]);
    }
  }
  size_t visited = 0;
  table.forEach([&](const machine::NameTable::Entry&) { ++visited; });
  EXPECT_EQ(visited, model.size());
}

}  // namespace
