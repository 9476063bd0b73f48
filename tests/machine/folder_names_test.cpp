// The DOS names of a folder: one per host name, aliases by base, and the
// machine's own changes giving what a fresh read of the folder gives.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "machine/dos_names.h"
#include "machine/machine.h"
#include "tests/support/temp_drive.h"

namespace {

using machine::Machine;
using machine::MachineConfig;
using testing_support::TempDrive;
using Names = std::map<std::string, std::string>;  // host name to DOS name

std::unique_ptr<Machine> Handheld(const TempDrive& drive, bool utf8 = false) {
  MachineConfig config;
  config.driveC = drive.path();
  config.utf8HostNames = utf8;
  return std::make_unique<Machine>(config);
}

Names NamesOf(Machine& handheld, const std::filesystem::path& folder) {
  Names names;
  for (const machine::DosEntry& entry : handheld.files().list(folder))
    names[entry.hostPath.filename().string()] = entry.dosName;
  return names;
}

TEST(FolderNames, EveryHostNameHasADosNameOfItsOwn) {
  struct Row {
    const char* what;
    std::vector<std::string> hosts;
    bool utf8;
    Names expected;
  } rows[] = {
      {"8.3 names keep theirs", {"A.BMP", "b.mgg", "README"}, false,
       {{"A.BMP", "A.BMP"}, {"b.mgg", "b.mgg"}, {"README", "README"}}},
      {"one number for one base",
       {"photo one a.bmp", "photo one b.bmp", "photo one b.mgg"}, false,
       {{"photo one a.bmp", "PHOTOO~1.BMP"}, {"photo one b.bmp", "PHOTOO~2.BMP"}, {"photo one b.mgg", "PHOTOO~2.MGG"}}},
      {"case twins: the first in byte order keeps the name, each other base its alias",
       {"pic.bmp", "Pic.bmp", "PIC.BMP", "pic.mgg"}, false,
       {{"PIC.BMP", "PIC.BMP"}, {"Pic.bmp", "PIC~1.BMP"}, {"pic.bmp", "PIC~2.BMP"}, {"pic.mgg", "PIC~2.MGG"}}},
      {"a case twin only in another extension is no twin", {"A.BMP", "a.mgg"}, false,
       {{"A.BMP", "A.BMP"}, {"a.mgg", "a.mgg"}}},
      {"a real name with a tilde keeps it, and no alias takes it",
       {"HOLIDA~1.BMP", "holiday photo.bmp", "holiday photo.mgg"}, false,
       {{"HOLIDA~1.BMP", "HOLIDA~1.BMP"}, {"holiday photo.bmp", "HOLIDA~2.BMP"}, {"holiday photo.mgg", "HOLIDA~2.MGG"}}},
      {"dots inside a base", {"a.b.c.bmp", "a.b.c.mgg", "a.b.bmp"}, false,
       {{"a.b.bmp", "AB~1.BMP"}, {"a.b.c.bmp", "ABC~1.BMP"}, {"a.b.c.mgg", "ABC~1.MGG"}}},
      {"extensions DOS spells alike", {"x y.jpeg", "x y.jpe"}, false,
       {{"x y.jpe", "XY~1.JPE"}, {"x y.jpeg", "XY~2.JPE"}}},
      {"twins in one base: a number for each letter case, upper first, names without letters with the first",
       {"A.bmp", "A.BMP", "A.mgg", "A.MGG", "A.$$$", "A.Bmp", "a b.JPG", "a b.jpg", "a b.1"}, false,
       {{"A.BMP", "A~1.BMP"}, {"A.MGG", "A~1.MGG"}, {"A.$$$", "A~1.$$$"}, {"A.Bmp", "A~2.BMP"},
        {"A.bmp", "A~3.BMP"}, {"A.mgg", "A~3.MGG"}, {"a b.JPG", "AB~1.JPG"}, {"a b.1", "AB~1.1"},
        {"a b.jpg", "AB~2.JPG"}}},
      {"bytes that are no UTF-8 stand one for one", {"caf\xE9.bmp", "\xFF\xFE.bmp"}, true,
       {{"caf\xE9.bmp", "CAF_~1.BMP"}, {"\xFF\xFE.bmp", "__~1.BMP"}}},
      {"names in UTF-8", {"\xE8\xA1\xA8.bmp", "\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F.bmp"}, true,
       {{"\xE8\xA1\xA8.bmp", "\x95\\.bmp"},
        {"\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F.bmp", "\x89\xC4\x8B\x78\x82\xDD~1.BMP"}}},
  };
  for (const Row& row : rows) {
    TempDrive drive;
    for (const std::string& host : row.hosts) drive.write(host, {1});
    std::unique_ptr<Machine> handheld = Handheld(drive, row.utf8);
    EXPECT_EQ(NamesOf(*handheld, drive.path()), row.expected) << row.what;
    for (const auto& [host, dos] : row.expected) {
      std::optional<std::filesystem::path> found = handheld->files().resolve(dos, false);
      EXPECT_EQ(found ? found->filename().string() : "", host) << row.what << ": " << dos;
      EXPECT_EQ(handheld->files().dosName(drive.path() / host), dos) << row.what;
    }
    // A machine handed the names as this one read them, as a worker is by
    // its host, gives them the same DOS names, with no read of its own.
    std::vector<std::pair<std::string, unsigned char>> read;
    handheld->files().eachHostName(drive.path(), [&](const machine::FolderNames::HostName& name) {
      read.emplace_back(std::string(name.name), name.type);
    });
    std::unique_ptr<Machine> worker = Handheld(drive, row.utf8);
    worker->files().keepLists();
    worker->files().adopt(drive.path(), [&](const std::function<void(const machine::FolderNames::HostName&)>& take) {
      for (const auto& [name, type] : read) take({name, type});
    });
    drive.write("LATE.BMP", {1});  // after the read: not among the names handed
    EXPECT_EQ(NamesOf(*worker, drive.path()), row.expected) << row.what;
    std::filesystem::remove(drive.path() / "LATE.BMP");
  }
}

// What the machine writes under a DOS name lands where the names say.
TEST(FolderNames, NewFilesUnderAnAliasTakeTheHostBase) {
  struct Row {
    std::vector<std::string> hosts;
    bool utf8;
    std::string written, created;
  } rows[] = {
      {{"photo one a.bmp", "photo one b.bmp", "photo one b.mgg"}, false, "PHOTOO~1.MGG", "photo one a.mgg"},
      {{"photo one a.BMP"}, false, "photoo~1.mgg", "photo one a.MGG"},
      {{"PIC.BMP", "Pic.bmp"}, false, "PIC~1.MGG", "Pic.mgg"},
      {{"PIC.BMP", "Pic.bmp"}, false, "PIC.MGG", "PIC.MGG"},
      {{"\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F.BMP"}, true, "\x89\xC4\x8B\x78\x82\xDD~1.MGG",
       "\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F.MGG"},
      {{"A.BMP"}, false, "NEW~1.MGG", "NEW~1.MGG"},
      {{"A.BMP", "A.bmp"}, false, "A~1.MGG", "A.MGG"},
      {{"A.BMP", "A.bmp"}, false, "A~2.MGG", "A.mgg"},
      {{"A.BMP", "A.Bmp", "A.b1P"}, false, "A~2.MGG", "A.Mgg"},
      {{"A.BMP", "A.Bmp", "A.b1P"}, false, "A~3.MGG", "A.mgG"},
      {{"a b.BMP", "a b.bmp"}, false, "AB~2.MGG", "a b.mgg"},
  };
  for (const Row& row : rows) {
    TempDrive drive;
    for (const std::string& host : row.hosts) drive.write(host, {1});
    std::unique_ptr<Machine> handheld = Handheld(drive, row.utf8);
    FILE* file = handheld->files().open(row.written, "wb");
    ASSERT_NE(file, nullptr) << row.written;
    std::fputc(7, file);
    std::fclose(file);
    EXPECT_EQ(drive.read(row.created), std::vector<uint8_t>{7}) << row.written;
    EXPECT_EQ(handheld->files().dosName(drive.path() / row.created), machine::FoldDosName(row.written)) << row.written;
    for (const std::string& host : row.hosts) EXPECT_EQ(drive.read(host), std::vector<uint8_t>{1}) << host;
  }
}

// A host file whose spelling goes by another DOS name is never written
// under a DOS name it does not have.
TEST(FolderNames, NoWriteThroughAnotherNamesSpelling) {
  TempDrive drive;
  for (const char* host : {"PIC.BMP", "pic.bmp", "pic.mgg"}) drive.write(host, {1});
  std::unique_ptr<Machine> handheld = Handheld(drive);
  EXPECT_EQ(handheld->files().open("pic.mgg", "wb"), nullptr);  // pic.mgg is PIC~1.MGG
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(drive.read("pic.mgg"), std::vector<uint8_t>{1});
  // Twins of one letter case: the second's files would be the first's.
  drive.write("x y.jpe", {1});
  drive.write("x y.jpeg", {1});
  std::unique_ptr<Machine> again = Handheld(drive);
  FILE* first = again->files().open("XY~1.MGG", "wb");
  ASSERT_NE(first, nullptr);
  std::fclose(first);
  EXPECT_EQ(again->files().open("XY~2.MGG", "wb"), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(again->files().open("XY~2.$$$", "wbx"), nullptr);
  EXPECT_FALSE(drive.exists("XY~2.MGG"));
}

// Creations, renames and removals by the machine, in any order, leave the
// kept names as a machine that reads the folder afresh sees them: among
// collisions, long names and names with a "~", and among case twins.
TEST(FolderNames, TheMachinesOwnChangesGiveWhatAFreshReadGives) {
  struct Row {
    std::vector<std::string> hosts, pool;
  } rows[] = {
      {{"photo one a.bmp", "photo one b.bmp", "holiday photo.bmp", "PIC.BMP", "Pic.bmp"},
       {"PIC.BMP", "PIC.MGG", "Pic.bmp", "PIC~1.MGG", "PIC~1.$$$", "pic.bmp", "PHOTOO~1.MGG", "PHOTOO~2.MGG",
        "PHOTOO~2.$$$", "A.BMP", "A.$$$", "A.MGG", "HOLIDA~1.BMP", "HOLIDA~1.MGG", "HOLIDA~2.MGG", "X.$$$"}},
      {{"A.BMP", "A.bmp", "A.Bmp", "x y.jpe", "x y.jpeg", "B.BMP", "c d.ABC", "c d.BMP", "c d.bmp"},
       {"A~1.MGG", "A~2.MGG", "A~3.MGG", "A~1.$$$", "A~2.$$$", "A~3.$01", "A~2.BMP", "A.MGG", "XY~1.MGG",
        "XY~2.MGG", "XY~1.$$$", "XY~2.$$$", "B.MGG", "B.$$$", "b.bmp", "A~4.MGG", "CD~1.BMP", "CD~2.MGG",
        "CD~1.$$$", "CD~2.$$$"}},
  };
  for (const Row& row : rows) {
    TempDrive drive;
    for (const std::string& host : row.hosts) drive.write(host, {1});
    std::unique_ptr<Machine> kept = Handheld(drive);
    machine::DosFiles& files = kept->files();
    const std::vector<std::string>& pool = row.pool;
    std::mt19937 random(17);
    for (int step = 0; step < 400; ++step) {
      const std::string& a = pool[random() % pool.size()];
      const std::string& b = pool[random() % pool.size()];
      std::string did;
      switch (random() % 3) {
        case 0:
          if (FILE* file = files.open(a, random() % 2 ? "wb" : "wbx")) std::fclose(file);
          did = "create " + a;
          break;
        case 1:
          files.rename(a, b);
          did = "rename " + a + " " + b;
          break;
        default:
          files.remove(a);
          did = "remove " + a;
      }
      ASSERT_EQ(NamesOf(*kept, drive.path()), NamesOf(*Handheld(drive), drive.path())) << step << ": " << did;
    }
  }
}

// Once others have changed a folder, their changes, made at once after the
// machine's own and among them in a folder of many names, are taken as they
// come: each look gives what a fresh read gives.
TEST(FolderNames, ChangesByOthersAreTakenAsTheyCome) {
  const std::vector<std::string> pool = {"new.bmp", "NEW.BMP", "New.bmp", "long name one.bmp", "long name one.mgg",
                                         "long name two.bmp", "A.bmp", "A.MGG", "HOLIDA~1.BMP", "holiday x.bmp",
                                         "caf\xE9.bmp", "sub"};
  TempDrive drive;
  for (int i = 0; i < 300; ++i) drive.write("P" + std::to_string(i) + ".BMP", {1});
  for (const char* host : {"A.BMP", "holiday photo.bmp"}) drive.write(host, {1});
  std::unique_ptr<Machine> kept = Handheld(drive, true);
  machine::DosFiles& files = kept->files();
  NamesOf(*kept, drive.path());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a clock tick or more
  drive.write("first.bmp", {2});
  ASSERT_EQ(NamesOf(*kept, drive.path()).count("first.bmp"), 1u);
  std::mt19937 random(29);
  for (int step = 0; step < 300; ++step) {
    std::filesystem::path a = drive.path() / pool[random() % pool.size()];
    std::filesystem::path b = drive.path() / pool[random() % pool.size()];
    std::error_code ec;
    switch (random() % 5) {
      case 0:
        if (!std::filesystem::is_directory(a)) drive.write(a.filename().string(), {2});
        break;
      case 1: std::filesystem::remove_all(a, ec); break;
      case 2: std::filesystem::rename(a, b, ec); break;
      case 3: std::filesystem::create_directory(a, ec); break;
      default:
        if (FILE* file = files.open("P" + std::to_string(random() % 300) + ".$$$", "wbx")) std::fclose(file);
    }
    ASSERT_EQ(NamesOf(*kept, drive.path()), NamesOf(*Handheld(drive, true), drive.path())) << step;
  }
}

// A folder renamed away and another made under its path, and drive C:
// itself moved: each look gives the folder the path leads to now.
TEST(FolderNames, APathLeadsToTheFolderThatHoldsItNow) {
  TempDrive drive;
  drive.write("pics/OLD.BMP", {1});
  std::unique_ptr<Machine> kept = Handheld(drive);
  machine::DosFiles& files = kept->files();
  ASSERT_TRUE(files.resolve("pics\\OLD.BMP", false));
  std::filesystem::rename(drive.path() / "pics", drive.path() / "gone");
  drive.write("pics/NEW.BMP", {2});
  EXPECT_FALSE(files.resolve("pics\\OLD.BMP", false));
  EXPECT_TRUE(files.resolve("pics\\NEW.BMP", false));
  EXPECT_EQ(NamesOf(*kept, drive.path() / "pics"), NamesOf(*Handheld(drive), drive.path() / "pics"));

  // Drive C: moved away and another folder put under its path.
  std::filesystem::path path = drive.path() / "gone", moved = drive.path() / "moved";
  MachineConfig config;
  config.driveC = path;
  Machine onGone(config);
  ASSERT_TRUE(onGone.files().resolve("OLD.BMP", false));
  std::filesystem::rename(path, moved);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(onGone.files().resolve("OLD.BMP", false));
  drive.write("gone/OTHER.BMP", {3});
  EXPECT_TRUE(onGone.files().resolve("OTHER.BMP", false));
}

// The machine does not look at a folder after its own changes; a change
// someone else makes after one of them (a clock tick later) is still seen.
TEST(FolderNames, ChangesByOthersAfterTheMachinesOwnAreSeen) {
  struct Row {
    const char* what;  // the other change
    std::function<void(TempDrive&)> other;
    const char* otherName;  // the host name the other change concerns
  };
  const std::vector<Row> rows = {
      {"create", [](TempDrive& d) { d.write("new.bmp", {2}); }, "new.bmp"},
      {"rename", [](TempDrive& d) { std::filesystem::rename(d.path() / "old.bmp", d.path() / "moved.bmp"); },
       "moved.bmp"},
      {"remove", [](TempDrive& d) { std::filesystem::remove(d.path() / "old.bmp"); }, "old.bmp"},
  };
  for (const Row& row : rows) {
    TempDrive drive;
    drive.write("old.bmp", {1});
    drive.write("PIC.BMP", {1});
    std::unique_ptr<Machine> kept = Handheld(drive);
    machine::DosFiles& files = kept->files();
    ASSERT_EQ(NamesOf(*kept, drive.path()).size(), 2u);
    for (int round = 0; round < 3; ++round) {
      if (FILE* file = files.open("PIC.$$$", "wbx")) std::fclose(file);
      ASSERT_EQ(files.rename("PIC.$$$", "PIC.MGG"), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (round == 1) row.other(drive);
      ASSERT_EQ(NamesOf(*kept, drive.path()), NamesOf(*Handheld(drive), drive.path())) << row.what << " " << round;
    }
    EXPECT_EQ(NamesOf(*kept, drive.path()).count(row.otherName), std::string(row.what) == "remove" ? 0u : 1u);
  }
}

}  // namespace
