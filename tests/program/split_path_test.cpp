/*
 * Checks how paths and names are cut into parts and joined again within fixed buffers. SplitPath
 * separates directory from name, SplitExt base from extension, and JoinPath puts three parts
 * together; each returns 1 when everything fits and 0 when it does not.
 */
#include "driver/split_path.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitPath, DirectoryAndName) {
  struct Row {
    const char* path;
    const char* dir;
    const char* name;
  } rows[] = {
      {"c:\\pics\\a.bmp", "c:\\pics\\", "a.bmp"},
      {"c:a.bmp", "c:", "a.bmp"},
      {"a.bmp", "", "a.bmp"},
      {"c:\\pics\\", "c:\\pics\\", ""},
      {"c:\\x:y", "c:\\", "x:y"},
      {"pics/a.bmp", "pics/", "a.bmp"},              // "/" separates folders on the host
      {"c:/pics\\sub/a.bmp", "c:/pics\\sub/", "a.bmp"},
      {"\x95\\.bmp", "", "\x95\\.bmp"},              // 5Ch ending a double-byte character
      {"pics\\\x95\\\x8E\xA6.bmp", "pics\\", "\x95\\\x8E\xA6.bmp"},
  };
  for (const Row& row : rows) {
    char dir[80], name[14];
    EXPECT_EQ(SplitPath(row.path, dir, sizeof dir, name, sizeof name), 1) << row.path;
    EXPECT_STREQ(dir, row.dir) << row.path;
    EXPECT_STREQ(name, row.name) << row.path;
  }
}

// The split falls at the first dot, so "a.b.c" gives ".b.c", and a name without a dot still gets
// "." as its extension.
TEST(SplitPath, BaseAndExtension) {
  struct Row {
    const char* name;
    const char* base;
    const char* ext;
  } rows[] = {{"pic.bmp", "pic", ".bmp"}, {"pic", "pic", "."}, {"pic.", "pic", "."},
              {"a.b.c", "a", ".b.c"},     {"*.*", "*", ".*"},  {"", "", "."}};
  for (const Row& row : rows) {
    char base[10], ext[6];
    EXPECT_EQ(SplitExt(row.name, base, sizeof base, ext, sizeof ext), 1) << row.name;
    EXPECT_STREQ(base, row.base) << row.name;
    EXPECT_STREQ(ext, row.ext) << row.name;
  }
}

TEST(SplitPath, PartsTooLongAreRefusedNeverCut) {
  char dir[8], name[6], base[4], ext[3];
  EXPECT_EQ(SplitPath("c:\\longfolder\\a", dir, sizeof dir, name, sizeof name), 0);
  EXPECT_EQ(SplitPath("a\\toolong.bmp", dir, sizeof dir, name, sizeof name), 0);
  // The terminating zero counts: "abcd" needs five bytes and base has four.
  EXPECT_EQ(SplitExt("abcd.b", base, sizeof base, ext, sizeof ext), 0);
  EXPECT_EQ(SplitExt("a.bmp", base, sizeof base, ext, sizeof ext), 0);
  char out[6];
  // "abcde" and its zero fill the six bytes exactly; one more letter is refused.
  EXPECT_EQ(JoinPath(out, sizeof out, "ab", "cd", "e"), 1);
  EXPECT_EQ(JoinPath(out, sizeof out, "ab", "cd", "ef"), 0);
}

}  // namespace
