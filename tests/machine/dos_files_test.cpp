#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "machine/machine.h"
#include "machine/read_file.h"
#include "tests/support/temp_drive.h"

namespace {

using machine::DirSearch;
using machine::Machine;
using machine::MachineConfig;
using machine::MachineKind;
using testing_support::TempDrive;

class DosFilesTest : public ::testing::Test {
 protected:
  Machine& handheld(MachineKind kind = MachineKind::MobileGear, bool utf8 = false) {
    MachineConfig config;
    config.kind = kind;
    config.driveC = drive.path();
    config.utf8HostNames = utf8;
    machine_ = std::make_unique<Machine>(config);
    return *machine_;
  }
  bool opens(const std::string& name, const char* mode = "rb") {
    FILE* file = machine_->files().open(name, mode);
    if (file) std::fclose(file);
    return file != nullptr;
  }
  std::vector<std::string> found(const std::string& pattern) {
    std::vector<std::string> names;
    uint8_t record[DirSearch::RecordSize];
    for (uint16_t e = machine_->search().findFirst(pattern, 0, record); e == 0; e = machine_->search().findNext(record))
      names.emplace_back(reinterpret_cast<char*>(record + DirSearch::NameOffset));
    return names;
  }

  TempDrive drive;
  std::unique_ptr<Machine> machine_;
};

TEST_F(DosFilesTest, MapsDriveCFoldersAndLetterCase) {
  drive.write("Pics/Cat.bmp", {1});
  handheld();
  EXPECT_TRUE(opens("c:\\pics\\CAT.BMP"));
  EXPECT_TRUE(opens("C:/PICS/cat.bmp"));
  EXPECT_TRUE(opens("pics\\cat.bmp"));
  EXPECT_TRUE(opens("c:pics/./cat.bmp"));
  EXPECT_FALSE(opens("a:\\pics\\cat.bmp"));
  EXPECT_FALSE(opens("d:cat.bmp"));
  EXPECT_FALSE(opens("c:\\pics"));  // a folder never opens as a file
  EXPECT_FALSE(opens("c:\\..\\cat.bmp"));  // nothing above the drive's root
}

TEST_F(DosFilesTest, MarkerFilesFollowTheMachineKind) {
  drive.write("unikbrom.rev", {});  // the folder's own files do not count
  struct Row {
    MachineKind kind;
    bool system, root;
  } rows[] = {{MachineKind::MobileGear, true, false},
              {MachineKind::MobileGearRom, false, true},
              {MachineKind::Pc, false, false}};
  for (const Row& row : rows) {
    handheld(row.kind);
    EXPECT_EQ(opens("c:\\system\\unikbrom.rev", "r"), row.system);
    EXPECT_EQ(opens("c:\\unikbrom.rev", "r"), row.root);
  }
  // A marker that exists reads as empty and closes cleanly, whatever the drive's file holds.
  drive.write("system/unikbrom.rev", {1, 2, 3});
  handheld(MachineKind::MobileGear);
  FILE* marker = machine_->files().open("c:\\system\\unikbrom.rev", "rb");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(std::fgetc(marker), EOF);
  EXPECT_EQ(std::fseek(marker, 0, SEEK_SET), 0);
  EXPECT_EQ(std::fclose(marker), 0);
  EXPECT_FALSE(opens("c:\\system\\unikbrom.rev", "wb"));
}

TEST_F(DosFilesTest, SearchHandsOutOrdinaryFilesInOrder) {
  for (const char* name : {"b.bmp", "A.BMP", "c.BMP", "a.mgg", ".hidden.bmp"}) drive.write(name, {1});
  std::filesystem::create_directory(drive.path() / "dir.bmp");
  mkfifo((drive.path() / "fifo.bmp").c_str(), 0600);
  handheld();
  EXPECT_EQ(found("*.bmp"), (std::vector<std::string>{"A.BMP", "b.bmp", "c.BMP"}));
  EXPECT_EQ(found("c:\\*.*"), (std::vector<std::string>{"A.BMP", "a.mgg", "b.bmp", "c.BMP"}));
  EXPECT_TRUE(found("nothere\\*.bmp").empty());
  EXPECT_FALSE(opens("fifo.bmp"));
}

// Whatever a name stands for when it is opened, only an ordinary file
// opens, and nothing waits: a FIFO without a writer or reader, a folder.
TEST_F(DosFilesTest, OnlyOrdinaryFilesOpenAndNoOpenBlocks) {
  drive.write("A.BMP", {1});
  handheld();
  EXPECT_EQ(found("*.bmp"), (std::vector<std::string>{"A.BMP"}));  // the name is known
  std::filesystem::remove(drive.path() / "A.BMP");
  ASSERT_EQ(mkfifo((drive.path() / "A.BMP").c_str(), 0600), 0);
  std::filesystem::create_directory(drive.path() / "D.MGG");
  for (const char* mode : {"rb", "wb", "r+b", "ab"}) {
    EXPECT_FALSE(opens("A.BMP", mode)) << mode;
    EXPECT_FALSE(opens("D.MGG", mode)) << mode;
  }
  errno = 0;
  EXPECT_EQ(machine_->files().open("A.BMP", "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(DosFilesTest, NamesAreCollectedWhenTheSearchStarts) {
  drive.write("A.BMP", {1});
  drive.write("B.BMP", {1});
  handheld();
  uint8_t record[DirSearch::RecordSize];
  ASSERT_EQ(machine_->search().findFirst("*.*", 0, record), 0);
  drive.write("A.MGG", {1});
  ASSERT_EQ(machine_->search().findNext(record), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(record + DirSearch::NameOffset), "B.BMP");
  EXPECT_NE(machine_->search().findNext(record), 0);
}

TEST_F(DosFilesTest, LongHostNamesGoByStableAliases) {
  drive.write("holiday picture.bmp", {1});
  drive.write("holiday photo.bmp", {2});
  drive.write("HOLIDA~1.BMP", {3});  // a real 8.3 name keeps its own
  handheld();
  EXPECT_EQ(found("*.bmp"), (std::vector<std::string>{"HOLIDA~1.BMP", "HOLIDA~2.BMP", "HOLIDA~3.BMP"}));
  FILE* file = machine_->files().open("holida~3.bmp", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), 1);  // "holiday picture.bmp" sorts after "holiday photo.bmp"
  std::fclose(file);
}

TEST_F(DosFilesTest, Utf8HostNamesAppearInCodePage932) {
  drive.write("\xE8\xA1\xA8.bmp", {1});          // 表.bmp
  drive.write("\xF0\x9F\x98\x80.bmp", {2});      // an emoji: no code page 932 form
  handheld(MachineKind::MobileGear, true);
  EXPECT_EQ(found("*.bmp"), (std::vector<std::string>{"_~1.BMP", "\x95\\.bmp"}));
  EXPECT_TRUE(opens("\x95\\.bmp"));
  EXPECT_TRUE(opens("_~1.bmp"));
}

// Names are looked up in the folder as it stands after every change, the
// machine's own and anyone else's, each made just after a lookup.
TEST_F(DosFilesTest, LookupsFollowEveryChangeToTheFolder) {
  namespace fs = std::filesystem;
  drive.write("pic.bmp", {1});
  std::filesystem::create_directory(drive.path() / "sub");
  handheld();
  machine::DosFiles& files = machine_->files();
  const fs::path& root = drive.path();
  auto make = [&](const char* dosName) {
    FILE* file = files.open(dosName, "wb");
    ASSERT_NE(file, nullptr) << dosName;
    std::fclose(file);
  };
  struct Step {
    const char* change;
    std::function<void()> act;
    std::vector<std::pair<std::string, std::string>> lookups;  // DOS name, host path found ("" none)
  } steps[] = {
      {"none", [] {}, {{"PIC.BMP", "pic.bmp"}, {"NEW.MGG", ""}}},
      {"machine creates", [&] { make("new.mgg"); }, {{"NEW.MGG", "new.mgg"}}},
      {"other creates", [&] { drive.write("Late.MGG", {2}); }, {{"LATE.MGG", "Late.MGG"}}},
      {"machine renames", [&] { files.rename("NEW.MGG", "MOVED.MGG"); }, {{"new.mgg", ""}, {"moved.mgg", "MOVED.MGG"}}},
      {"other removes", [&] { fs::remove(root / "pic.bmp"); }, {{"PIC.BMP", ""}}},
      {"other renames", [&] { fs::rename(root / "Late.MGG", root / "Later.MGG"); },
       {{"LATE.MGG", ""}, {"LATER.MGG", "Later.MGG"}}},
      {"machine removes", [&] { files.remove("moved.mgg"); }, {{"MOVED.MGG", ""}}},
      {"machine moves to a folder", [&] { files.rename("later.mgg", "SUB\\LATER.MGG"); },
       {{"LATER.MGG", ""}, {"sub\\later.mgg", "sub/LATER.MGG"}}},
      {"other replaces the folder",
       [&] {
         fs::rename(root / "sub", root / "old");
         fs::create_directory(root / "sub");
         drive.write("sub/X.BMP", {3});
       },
       {{"SUB\\LATER.MGG", ""}, {"sub\\x.bmp", "sub/X.BMP"}, {"old\\later.mgg", "old/LATER.MGG"}}},
  };
  for (const Step& step : steps) {
    step.act();
    for (const auto& [dosName, host] : step.lookups) {
      std::optional<fs::path> found = files.resolve(dosName, false);
      EXPECT_EQ(found ? found->lexically_relative(root).string() : "", host) << step.change << ": " << dosName;
    }
  }
}

// The file a search has just handed out opens as the program names it;
// one renamed, removed or swapped since is looked up as any name is.
TEST_F(DosFilesTest, AFileASearchHandedOutOpensAsFound) {
  struct Row {
    const char* change;  // between the hand-out and the open
    std::function<void(TempDrive&)> make;
    std::vector<uint8_t> opened;  // empty: the open fails
  };
  auto path = [](TempDrive& d, const char* name) { return d.path() / name; };
  const std::vector<Row> rows = {
      {"none", [](TempDrive&) {}, {1}},
      {"renamed to another case", [&](TempDrive& d) { std::filesystem::rename(path(d, "A.BMP"), path(d, "a.bmp")); },
       {1}},
      {"removed", [&](TempDrive& d) { std::filesystem::remove(path(d, "A.BMP")); }, {}},
      {"swapped for a FIFO",
       [&](TempDrive& d) {
         std::filesystem::remove(path(d, "A.BMP"));
         mkfifo(path(d, "A.BMP").c_str(), 0600);
       },
       {}},
  };
  for (const Row& row : rows) {
    std::filesystem::remove_all(drive.path());
    std::filesystem::create_directory(drive.path());
    drive.write("A.BMP", {1});
    drive.write("B.BMP", {2});
    handheld();
    uint8_t record[DirSearch::RecordSize];
    ASSERT_EQ(machine_->search().findFirst("*.BMP", 0, record), 0);
    ASSERT_STREQ(reinterpret_cast<char*>(record + DirSearch::NameOffset), "A.BMP");
    row.make(drive);
    FILE* file = machine_->files().open("A.BMP", "rb");
    std::vector<uint8_t> got;
    for (int c; file && (c = std::fgetc(file)) != EOF;) got.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(file != nullptr, !row.opened.empty()) << row.change;
    EXPECT_EQ(got, row.opened) << row.change;
    if (file) std::fclose(file);
  }
}

// A file the program made for itself replaces another only when their bytes
// differ, by what it wrote (kept while writing, or read back when there was
// too much to keep): a file that differs in its last byte, or by one byte
// more or less, is replaced; one that holds the same bytes keeps its inode.
TEST_F(DosFilesTest, ARenameOverTheSameBytesKeepsTheFile) {
  struct Row {
    size_t size;
    std::function<void(std::vector<uint8_t>&)> alter;  // what the old file holds
    bool kept;
  };
  const std::vector<Row> rows = {
      {61444, [](std::vector<uint8_t>&) {}, true},
      {61444, [](std::vector<uint8_t>& b) { b.back() ^= 1; }, false},
      {61444, [](std::vector<uint8_t>& b) { b.push_back(0); }, false},
      {61444, [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
      {(1 << 20) + 5, [](std::vector<uint8_t>&) {}, true},
      {(1 << 20) + 5, [](std::vector<uint8_t>& b) { b[1 << 20] ^= 1; }, false},
  };
  handheld();
  for (const Row& row : rows) {
    std::vector<uint8_t> bytes(row.size);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    std::vector<uint8_t> old = bytes;
    row.alter(old);
    drive.write("T.MGG", old);
    struct stat before {}, after {};
    ASSERT_EQ(stat((drive.path() / "T.MGG").c_str(), &before), 0);
    FILE* file = machine_->files().open("T.$$$", "wbx");
    ASSERT_NE(file, nullptr);
    for (size_t at = 0; at < bytes.size(); at += 160)
      std::fwrite(bytes.data() + at, 1, std::min<size_t>(160, bytes.size() - at), file);
    ASSERT_EQ(std::fclose(file), 0);
    ASSERT_EQ(machine_->files().rename("T.$$$", "T.MGG"), 0);
    ASSERT_EQ(stat((drive.path() / "T.MGG").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, row.kept) << row.size;
    EXPECT_EQ(drive.read("T.MGG"), bytes) << row.size;
    EXPECT_FALSE(std::filesystem::exists(drive.path() / "T.$$$"));
  }
}

// A file read keeps its position itself: reads and seeks of every kind, in
// buffers smaller and larger than the first bytes kept, give the bytes
// stored, in a small file read whole as it opens and in a larger one, with
// a maker that looks at the first bytes and without.
TEST_F(DosFilesTest, AFileReadGivesTheBytesStoredWhereverItSeeks) {
  struct Step {
    long offset;
    int whence;  // -1: no seek
    size_t read;
    long from;  // where the bytes read begin; below 0, from the end
  };
  const std::vector<Step> steps = {{0, -1, 10, 0},         {5, SEEK_SET, 70, 5},    {-10, SEEK_END, 20, -10},
                                   {60, SEEK_SET, 10, 60},  {-20, SEEK_CUR, 30, 50}, {63, SEEK_SET, 2, 63},
                                   {0, SEEK_SET, 200, 0},   {150, SEEK_SET, 0, 150}, {-3, SEEK_END, 1, -3}};
  for (size_t size : {size_t{200}, static_cast<size_t>(machine::WholeReadLimit) + 100}) {
    std::vector<uint8_t> stored(size);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 13 + i / 256);
    drive.write("A.BMP", stored);
    for (bool maker : {false, true}) {
      for (size_t buffer : {size_t{0}, size_t{16}, size_t{32768}}) {
        MachineConfig config;
        config.driveC = drive.path();
        std::string head;
        if (maker)
          config.fileMaker = [&](const machine::OpenedForReading& opened) {
            head = opened.head;
            return machine::MadePicture{};
          };
        machine_ = std::make_unique<Machine>(config);
        FILE* file = machine_->files().open("A.BMP", "rb");
        ASSERT_NE(file, nullptr);
        std::vector<char> held(std::max<size_t>(buffer, 1));
        if (buffer) std::setvbuf(file, held.data(), _IOFBF, buffer);
        EXPECT_EQ(head, maker ? std::string(stored.begin(), stored.begin() + machine::OpenedHeadSize) : "");
        for (const Step& step : steps) {
          std::string where = std::to_string(size) + ": " + std::to_string(step.offset) + " " +
                              std::to_string(step.whence) + " buffer " + std::to_string(buffer) +
                              (maker ? " maker" : "");
          if (step.whence >= 0) {
            ASSERT_EQ(std::fseek(file, step.offset, step.whence), 0) << where;
          }
          size_t from = step.from < 0 ? size - static_cast<size_t>(-step.from) : static_cast<size_t>(step.from);
          EXPECT_EQ(std::ftell(file), static_cast<long>(from)) << where;
          std::vector<uint8_t> got(step.read);
          got.resize(std::fread(got.data(), 1, got.size(), file));
          std::vector<uint8_t> expected(stored.begin() + from, stored.begin() + std::min(from + step.read, size));
          EXPECT_EQ(got, expected) << where;
        }
        EXPECT_NE(std::fseek(file, -1, SEEK_SET), 0);
        EXPECT_EQ(std::fwrite("x", 1, 1, file), 0u);
        EXPECT_EQ(std::fclose(file), 0);
      }
    }
  }
}

// A rename onto a name the kept list lacks but the host has (made by
// another process unseen) replaces that file as any other: its mode stays,
// and one without write permission is not replaced.
TEST_F(DosFilesTest, ARenameOntoAFileMadeUnseenReplacesItAsAnyOther) {
  for (mode_t mode : {mode_t{0640}, mode_t{0444}}) {
    std::filesystem::remove_all(drive.path());
    std::filesystem::create_directory(drive.path());
    drive.write("A.BMP", {1});
    handheld();
    machine::DosFiles& files = machine_->files();
    files.keepLists();  // the list read stands: the file made below goes unseen
    ASSERT_FALSE(files.resolve("T.MGG", false));
    drive.write("T.MGG", {7});
    ASSERT_EQ(chmod((drive.path() / "T.MGG").c_str(), mode), 0);
    FILE* file = files.open("T.$$$", "wbx");
    ASSERT_NE(file, nullptr);
    std::fputc(9, file);
    ASSERT_EQ(std::fclose(file), 0);
    bool writable = (mode & 0200) != 0;
    EXPECT_EQ(files.rename("T.$$$", "T.MGG"), writable ? 0 : -1) << mode;
    EXPECT_EQ(drive.read("T.MGG"), std::vector<uint8_t>{static_cast<uint8_t>(writable ? 9 : 7)}) << mode;
    struct stat after {};
    ASSERT_EQ(stat((drive.path() / "T.MGG").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(std::filesystem::exists(drive.path() / "T.$$$"), !writable) << mode;
  }
}

// With lists kept as they are read (as a worker of a parallel run keeps
// them), a folder the machine renames is found under its new name alone.
TEST_F(DosFilesTest, AFolderRenamedWhileListsAreKeptIsFoundByItsNewName) {
  drive.write("sub/A.BMP", {1});
  handheld();
  machine::DosFiles& files = machine_->files();
  files.keepLists();
  ASSERT_TRUE(files.resolve("SUB\\A.BMP", false));
  ASSERT_EQ(files.rename("SUB", "NEW"), 0);
  std::optional<std::filesystem::path> moved = files.resolve("NEW\\A.BMP", false);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->lexically_relative(drive.path()).string(), "NEW/A.BMP");
  EXPECT_FALSE(files.resolve("SUB\\A.BMP", false));
  EXPECT_TRUE(opens("new\\a.bmp"));
}

// Only a name the folder's read told to be an ordinary file is one without
// a look at it: a folder, a link (even to a file) and a missing name are not.
TEST_F(DosFilesTest, OnlyOrdinaryFilesAreListedAsSuch) {
  drive.write("A.BMP", {1});
  std::filesystem::create_directory(drive.path() / "SUB");
  std::filesystem::create_symlink("A.BMP", drive.path() / "L.BMP");
  handheld();
  const machine::DosFiles& files = machine_->files();
  EXPECT_TRUE(files.listedRegular(drive.path(), "A.BMP"));
  EXPECT_FALSE(files.listedRegular(drive.path(), "a.bmp"));
  EXPECT_FALSE(files.listedRegular(drive.path(), "SUB"));
  EXPECT_FALSE(files.listedRegular(drive.path(), "L.BMP"));
  EXPECT_FALSE(files.listedRegular(drive.path(), "B.BMP"));
}

}  // namespace
