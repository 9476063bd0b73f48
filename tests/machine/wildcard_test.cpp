/*
 * Runs a table of DOS patterns and names through MatchDosPattern and compares each answer with the
 * one the table gives.
 */
#include "machine/wildcard.h"

#include <gtest/gtest.h>

namespace {

// In "p?.bmp" the "?" also matches the missing second letter of P.BMP, but in "a?c.bmp" the "c"
// has nothing left to match in AC.BMP. Whatever follows a "*" within its part is ignored, so
// "p*x.bmp" takes PQRS.BMP.
struct Row {
  const char* pattern;
  const char* name;
  bool matches;
};

// DOS's rules on 8.3 names, one row per case.
const Row Rows[] = {
    {"*.bmp", "A.BMP", true},          {"*.bmp", "a.bmp", true},         {"*.BMP", "pic.Bmp", true},
    {"*.bmp", "A.MGG", false},         {"*.*", "README", true},          {"*.*", "A.B", true},
    {"*", "README", true},             {"*", "A.BMP", false},            {"pic.bmp", "PIC.BMP", true},
    {"pic.bmp", "PIC2.BMP", false},    {"p?.bmp", "P1.BMP", true},       {"p?.bmp", "P.BMP", true},
    {"p?.bmp", "P12.BMP", false},      {"?.bmp", "AB.BMP", false},       {"a?c.bmp", "AC.BMP", false},
    {"*.b?p", "X.BMP", true},          {"*.b??", "X.B", true},           {"p*x.bmp", "PQRS.BMP", true},
    {"*.bmp", "BMP", false},           {".bmp", "A.BMP", false},         {"a.b.c", "A.B", false},
    {"*.*.*", "A.BMP", false},         {"abcdefghij.bmp", "ABCDEFGH.BMP", true},
    {"*.bmpx", "A.BMP", true},         {"\x95\\.bmp", "\x95\\.BMP", true},
    {"\x82\x61.bmp", "\x82\x41.BMP", false},
};

TEST(Wildcard, MatchesAsDosDoes) {
  for (const Row& row : Rows)
    EXPECT_EQ(machine::MatchDosPattern(row.pattern, row.name), row.matches)
        << row.pattern << " against " << row.name;
}

}  // namespace
