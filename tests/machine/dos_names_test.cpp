/*
 * Checks the rules for DOS names on literal strings alone, with no folder or machine: which names
 * are valid 8.3 names, how a long name becomes a numbered alias, how names compare and how a path
 * splits. AliasPartsOf feeds MakeAlias, so the two are tested as a pair. Several cases use a
 * double-byte character whose second byte is a backslash.
 */
#include "machine/dos_names.h"

#include <gtest/gtest.h>

namespace {

using machine::AliasPartsOf;
using machine::IsValidShortName;
using machine::MakeAlias;

TEST(DosNames, ShortNameValidity) {
  struct Row {
    const char* name;
    bool valid;
  } rows[] = {
      {"A.BMP", true},          {"pic.bmp", true},         {"ABCDEFGH.BMP", true}, {"README", true},
      {"ABCDEFGHI.BMP", false}, {"A.JPEG", false},         {"A.B.C", false},       {".bashrc", false},
      {"A.", false},            {"my pic.bmp", false},     {"a+b.bmp", false},     {"", false},
      {"\x95\\.bmp", true},     {"\x95", false},           {"_~1!.$$$", true},     {"ABCDEFG\x95\\.B", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsValidShortName(row.name), row.valid) << row.name;
}

TEST(DosNames, AliasesTakeSixCharactersAndATail) {
  EXPECT_EQ(MakeAlias(AliasPartsOf("longname.jpeg"), 1), "LONGNA~1.JPE");
  EXPECT_EQ(MakeAlias(AliasPartsOf("my picture.bmp"), 2), "MYPICT~2.BMP");
  EXPECT_EQ(MakeAlias(AliasPartsOf("a.b.c.bmp"), 1), "ABC~1.BMP");
  EXPECT_EQ(MakeAlias(AliasPartsOf(".hidden"), 1), "HIDDEN~1");
  EXPECT_EQ(MakeAlias(AliasPartsOf("a+b=c"), 1), "A_B_C~1");
  // The tail counts toward the eight characters: "~12" takes three, so five of the base remain.
  EXPECT_EQ(MakeAlias(AliasPartsOf("longname.bmp"), 12), "LONGN~12.BMP");
  // A double-byte character is never cut in two.
  EXPECT_EQ(MakeAlias(AliasPartsOf("AAAAA\x95\\\x95\\.bmp"), 1), "AAAAA~1.BMP");
}

// Names compared folded give the order and the equality their folded forms give.
TEST(DosNames, FoldedComparisonIsTheComparisonOfTheFoldedNames) {
  const char* names[] = {"a.bmp", "A.BMP", "a.bmq", "ab", "AB", "a", "", "\x95\\.bmp", "\x95\\.BMP",
                         "\x82\x61", "\x82\x41", "\x82" "a", "~1.$$$", "z\xE9"};
  for (const char* a : names)
    for (const char* b : names) {
      int folded = machine::FoldDosName(a).compare(machine::FoldDosName(b));
      // Only the sign of compare() is specified, so it is reduced to -1, 0 or 1, the exact values
      // CompareFolded must return.
      EXPECT_EQ(machine::CompareFolded(a, b), (folded > 0) - (folded < 0)) << a << " against " << b;
    }
}

TEST(DosNames, PathSplitKeepsDoubleByteCharacters) {
  // A split at each backslash byte would cut the second name after \x95.
  EXPECT_EQ(machine::SplitDosPath("pics\\\x95\\.bmp"), (std::vector<std::string>{"pics", "\x95\\.bmp"}));
  EXPECT_EQ(machine::SplitDosPath("\\a//b/"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
