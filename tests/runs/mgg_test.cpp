/*
 * Runs the program on temporary drives and checks how it saves MGG files and shows them again. A
 * save is a four-byte header and 240 rows of 256 bytes copied from the screen; a show puts back
 * the first 160 bytes of a row. The tests write pictures to a drive, run the program, then compare
 * the drive's files, its listing, the screen, the output and the trace. Header and Mgg make files
 * to read, while SavedAlone gives the reference for a picture saved in a longer run. The later
 * tests cover aliases, temporary names, runs side by side, file modes and files already up to
 * date.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <future>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

// Both numbers go in low byte first, so Header(256, 240) gives 00 01 F0 00.
std::vector<uint8_t> Header(uint16_t mark, uint16_t rows) {
  return {static_cast<uint8_t>(mark), static_cast<uint8_t>(mark >> 8), static_cast<uint8_t>(rows),
          static_cast<uint8_t>(rows >> 8)};
}

// An MGG file whose row r holds bytes r + i.
std::vector<uint8_t> Mgg(uint16_t rows, size_t keepBytes = SIZE_MAX) {
  std::vector<uint8_t> mgg = Header(256, rows);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < 256; ++i) mgg.push_back(static_cast<uint8_t>(r + i));
  // The default SIZE_MAX is never below the size, so the file stays whole. A smaller count cuts it
  // anywhere, even inside a row, while the header still claims all the rows.
  if (keepBytes < mgg.size()) mgg.resize(keepBytes);
  return mgg;
}

TEST(Mgg, SavedFileHoldsTheWholeScreenRows) {
  TempDrive drive;
  drive.write("pics/CAT.BMP", TestBmp(24, 64, 32));
  // The argument has no extension and is in lower case, yet it must find CAT.BMP and give an
  // output in the picture's own spelling.
  RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "-s", "-d", "pics/cat"});
  std::vector<uint8_t> mgg = drive.read("pics/CAT.MGG");
  // 4 + 240 * 256 is 61444 bytes. A shorter file must end the test here, since the iterators below
  // step four bytes in.
  ASSERT_EQ(mgg.size(), 4u + 240 * 256);
  EXPECT_EQ(std::vector<uint8_t>(mgg.begin(), mgg.begin() + 4), Header(256, 240));
  // All 256 bytes of a row are compared, so the 96 beyond the 160 shown ones must be saved too.
  EXPECT_TRUE(std::equal(mgg.begin() + 4, mgg.end(), run.screen.begin()));
  EXPECT_NE(run.out.find("Save To MGG file mode\ninfile=pics/CAT.BMP\nOutFile = pics/CAT.MGG\n"), std::string::npos);
  EXPECT_EQ(drive.names("pics"), (std::vector<std::string>{"CAT.BMP", "CAT.MGG"}));
}

TEST(Mgg, SavingThenShowingGivesTheSameShownBytes) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(8, 300, 200));
  RunResult saved = RunPexloOn(PatternedScreen(), drive, {"-r", "-s", "A.BMP"});
  // The second run starts from a screen unlike the first, so rows that match can only have come
  // from the file.
  std::vector<uint8_t> other(65536, 0xC3);
  RunResult shown = RunPexloOn(other, drive, {"-r", "A.MGG"});
  for (int y = 0; y < 240; ++y) {
    EXPECT_EQ(shown.row(y), saved.row(y)) << y;
    // Bytes 160 to 255 of a row must keep the old fill. As the fill is one value throughout, its
    // first 96 bytes serve as the reference for any row.
    EXPECT_TRUE(std::equal(shown.screen.begin() + 256 * y + 160, shown.screen.begin() + 256 * y + 256, other.begin()));
  }
}

TEST(Mgg, ReplacesAnExistingFileOfAnyLetterCase) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("a.mgg", {1, 2, 3});
  RunPexlo(drive, {"-s", "A.BMP"});
  // The output takes over the existing a.mgg instead of adding an A.MGG beside it. The .run entry
  // is there because the run used this drive.
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "a.mgg"}));
  EXPECT_EQ(drive.read("a.mgg").size(), 4u + 240 * 256);
}

TEST(Mgg, AFailedWriteKeepsThePreviousFileAndLeavesNoOther) {
  // A save makes 241 writes, which fits one for the header and one for each of the 240 rows. The
  // faults strike the first, the second and the last of them.
  for (const char* fault : {"write:1", "write:2", "write:241"}) {
    TempDrive drive;
    drive.write("A.BMP", TestBmp(24, 8, 8));
    drive.write("A.MGG", {9, 9, 9});
    RunResult run = RunPexlo(drive, {std::string("--fault=") + fault, "-s", "A.BMP"});
    EXPECT_EQ(run.out, "SaveToMgg() : file wirte error\n") << fault;
    EXPECT_EQ(drive.read("A.MGG"), (std::vector<uint8_t>{9, 9, 9})) << fault;
    EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG"})) << fault;
  }
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  // Write 242 is never reached, so the save completes; this pins 241 as the last write in the loop
  // above.
  RunResult run = RunPexlo(drive, {"--fault=write:242", "-s", "A.BMP"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(drive.read("A.MGG").size(), 4u + 240 * 256);
}

// Rows go onto the screen from the top, as far as the row count and the end
// of the screen memory allow; bytes the file lacks are drawn FFh.
TEST(Mgg, ReaderDrawsRowsAsTheFileHoldsThem) {
  // The file cut at 4 + 100 * 256 + 50 = 25654 bytes has 50 bytes of row 100. The rest of that row
  // and rows 101 to 239 are therefore expected as FFh.
  struct Row {
    const char* what;
    std::vector<uint8_t> file;
  } rows[] = {
      {"no rows", Mgg(0)},
      {"120 rows", Mgg(120)},
      {"239 rows", Mgg(239)},
      {"header only", Header(256, 240)},
      {"ends inside row 100", Mgg(240, 4 + 100 * 256 + 50)},
      {"241 rows", Mgg(241)},
      {"256 rows", Mgg(256)},
      {"65535 rows, 300 given", Mgg(300)},
  };
  // The header now claims 65535 rows while the data has 300, so the end of the screen memory must
  // stop the drawing, not the row count.
  rows[7].file[2] = 0xFF, rows[7].file[3] = 0xFF;
  for (const Row& row : rows) {
    TempDrive drive;
    drive.write("A.MGG", row.file);
    std::vector<uint8_t> expected = PatternedScreen();
    unsigned count = row.file[2] | row.file[3] << 8;
    // The screen memory is 65536 bytes, room for 256 rows. Rows 240 to 255 are past the shown ones
    // but are still drawn when the file counts them.
    for (unsigned y = 0; y < std::min(count, 256u); ++y)
      for (unsigned i = 0; i < 160; ++i) {
        size_t at = 4 + 256 * y + i;
        expected[256 * y + i] = at < row.file.size() ? row.file[at] : 0xFF;
      }
    RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "A.MGG"});
    EXPECT_EQ(run.out, "") << row.what;
    EXPECT_EQ(run.screen, expected) << row.what;
  }
}

TEST(Mgg, NotMggFiles) {
  // A BMP has the wrong first bytes, the second file starts correctly but is one byte short of a
  // header, and the third is empty.
  for (const auto& file : {TestBmp(24, 8, 8), std::vector<uint8_t>{0x00, 0x01, 0xF0}, std::vector<uint8_t>{}}) {
    TempDrive drive;
    drive.write("A.MGG", file);
    RunResult run = RunPexloOn(PatternedScreen(), drive, {"-r", "A.MGG"});
    EXPECT_EQ(run.out, "A.MGG isn't MGG format\n");
    EXPECT_EQ(run.traced("wait").size(), 1u);
    EXPECT_EQ(run.screen, PatternedScreen());
  }
}

// The MGG file of a picture saved on its own.
std::vector<uint8_t> SavedAlone(const std::vector<uint8_t>& bmp) {
  TempDrive drive;
  drive.write("A.BMP", bmp);
  RunPexlo(drive, {"-s", "A.BMP"});
  return drive.read("A.MGG");
}

// Full-screen pictures, so that each MGG file owes nothing to the one before.
std::vector<uint8_t> Picture(uint16_t bits) { return TestBmp(bits, 640, 240); }

TEST(Mgg, APictureUnderAnAliasIsSavedUnderItsOwnHostName) {
  TempDrive drive;
  const std::vector<uint8_t> notes = {'n', 'o', 't', 'e', 's'};
  drive.write("photo one a.bmp", Picture(24));
  drive.write("photo one b.bmp", Picture(8));
  // This is the only .mgg file at first, so a save that looked PHOTOO~1.MGG up as an alias of its
  // own could land on it.
  drive.write("photo one b.mgg", notes);
  RunResult run = RunPexlo(drive, {"-d", "-s", "PHOTOO~1.BMP"});
  EXPECT_NE(run.out.find("OutFile = PHOTOO~1.MGG\n"), std::string::npos);
  EXPECT_EQ(drive.read("photo one a.mgg"), SavedAlone(Picture(24)));
  EXPECT_EQ(drive.read("photo one b.mgg"), notes);
  RunResult shown = RunPexlo(drive, {"PHOTOO~1.MGG"});  // by the alias the save used
  EXPECT_EQ(shown.traced("open PHOTOO~1.MGG"), (std::vector<std::string>{"open PHOTOO~1.MGG rb ok"}));
  EXPECT_EQ(shown.out, "");

  RunSetup utf8;
  utf8.raw = false;
  utf8.env = {"LC_ALL=C.UTF-8"};
  const std::string summer = "\xE5\xA4\x8F\xE4\xBC\x91\xE3\x81\xBF\xE3\x81\xAE\xE5\x86\x99\xE7\x9C\x9F";  // 夏休みの写真
  drive.write(summer + ".BMP", Picture(1));
  // The pattern takes in all three pictures, so this time the notes are replaced by picture b's
  // own output.
  RunPexlo(drive, {"-s", "*.bmp"}, utf8);
  EXPECT_EQ(drive.read(summer + ".MGG"), SavedAlone(Picture(1)));
  EXPECT_EQ(drive.read("photo one b.mgg"), SavedAlone(Picture(8)));  // picture b's own
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "photo one a.bmp", "photo one a.mgg", "photo one b.bmp",
                                                     "photo one b.mgg", summer + ".BMP", summer + ".MGG"}));
}

TEST(Mgg, NamesThatDifferOnlyInCaseKeepTheirOutputsApart) {
  TempDrive drive;
  drive.write("PIC.BMP", Picture(1));
  drive.write("Pic.bmp", Picture(8));
  drive.write("pic.bmp", Picture(24));
  RunResult run = RunPexlo(drive, {"-s", "*.bmp"});
  EXPECT_EQ(run.out, "");
  // The x in the mode makes the open fail if the name exists. Temporary names follow the picture's
  // alias, so the three saves do not share one.
  EXPECT_EQ(run.traced("open PIC"), (std::vector<std::string>{"open PIC.BMP rb ok", "open PIC.$$$ wbx ok", "open PIC~1.BMP rb ok",
                                                              "open PIC~1.$$$ wbx ok", "open PIC~2.BMP rb ok",
                                                              "open PIC~2.$$$ wbx ok"}));
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "PIC.BMP", "PIC.MGG", "Pic.bmp", "Pic.mgg", "pic.bmp", "pic.mgg"}));
  EXPECT_EQ(drive.read("PIC.MGG"), SavedAlone(Picture(1)));
  EXPECT_EQ(drive.read("Pic.mgg"), SavedAlone(Picture(8)));
  EXPECT_EQ(drive.read("pic.mgg"), SavedAlone(Picture(24)));
}

// The temporary name is as long as the output's, so a path that holds the
// output's name holds it too.
TEST(Mgg, AnOutputNameThatFitsIsSaved) {
  TempDrive drive;
  // Seven rounds of nine characters make 63 and the last folder 69; with A.BMP or A.MGG the path
  // has 74.
  std::string folder;
  while (folder.size() < 63) folder += "ABCDEFGH/";
  folder += "ABCDE/";  // 69 characters
  drive.write(folder + "A.BMP", TestBmp(24, 8, 8));
  RunResult run = RunPexlo(drive, {"-s", folder + "A.BMP"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(drive.read(folder + "A.MGG").size(), 4u + 240 * 256);
  EXPECT_EQ(drive.names(folder), (std::vector<std::string>{"A.BMP", "A.MGG"}));
}

// Whatever holds the first temporary name, the save takes the next.
TEST(Mgg, AStaleTemporaryNameIsPassedOver) {
  namespace fs = std::filesystem;
  // The kinds fail differently if opened blindly: a FIFO without a reader blocks a writer, and a
  // dangling link looks absent to a check that follows links.
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> make;
  } rows[] = {
      {"a file", [](const fs::path& p) { std::ofstream(p) << "old"; }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }},
      {"a dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
  };
  for (const Row& row : rows) {
    TempDrive drive;
    drive.write("A.BMP", TestBmp(24, 8, 8));
    // Lower case on purpose: the name must count as taken by a save that would use A.$$$.
    row.make(drive.path() / "a.$$$");
    RunResult run = RunPexlo(drive, {"-s", "A.BMP"});
    EXPECT_EQ(run.out, "") << row.what;
    EXPECT_EQ(drive.read("A.MGG").size(), 4u + 240 * 256) << row.what;
    EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG", "a.$$$"})) << row.what;
  }
}

// Each run keeps its trace and output in a drive of its own; the last
// --drive-c given is the shared folder.
TEST(Mgg, RunsAtOnceInOneFolderAllSave) {
  TempDrive shared;
  for (char c = 'A'; c <= 'T'; ++c) shared.write(std::string(1, c) + ".BMP", TestBmp(24, 8, 8));
  // These are declared before the futures and so outlive them. A future from std::async waits for
  // its thread when destroyed, so no thread is left using a drive that is gone.
  TempDrive own[3];
  std::vector<std::future<RunResult>> runs;
  for (TempDrive& drive : own)
    runs.push_back(std::async(std::launch::async, [&drive, &shared] {
      return RunPexlo(drive, {"--drive-c=" + shared.path().string(), "-s", "*.bmp"});
    }));
  for (auto& run : runs) {
    RunResult result = run.get();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.traced("find first").size(), 1u);
  }
  std::vector<std::string> names = shared.names();
  // Twenty pictures and twenty outputs; .run is not among them, since it goes to the runs' own
  // drives.
  EXPECT_EQ(names.size(), 40u);
  for (const std::string& name : names) EXPECT_EQ(name.find('$'), std::string::npos) << name;
}

// The new file takes the old one's mode and owner; a file that no one may
// write is kept, whoever runs the program.
TEST(Mgg, ReplacingKeepsTheModeAndAReadOnlyFileStays) {
  namespace fs = std::filesystem;
  for (mode_t mode : {0600, 0640, 0664}) {
    TempDrive drive;
    drive.write("A.BMP", TestBmp(24, 8, 8));
    drive.write("A.MGG", {1});
    // Set after the file is made, because the umask could have taken bits off at creation.
    chmod((drive.path() / "A.MGG").c_str(), mode);
    // Only root may give a file to another owner, so the owner is checked only then.
    bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chown((drive.path() / "A.MGG").c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(RunPexlo(drive, {"-s", "A.BMP"}).out, "");
    struct stat info {};
    ASSERT_EQ(stat((drive.path() / "A.MGG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(info.st_size, 4 + 240 * 256);
    if (root) {
      EXPECT_EQ(info.st_uid, 65534u);
    }
  }
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("A.MGG", {1});
  // Root is not held back by permission bits, so under root the refusal has to come from looking
  // at the mode itself.
  chmod((drive.path() / "A.MGG").c_str(), 0444);
  EXPECT_EQ(RunPexlo(drive, {"-s", "A.BMP"}).out, "File Save Fail: A.MGG\n");
  EXPECT_EQ(drive.read("A.MGG"), std::vector<uint8_t>{1});
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG"}));
}

// A re-run over MGG files that are up to date replaces none: each keeps its
// inode and bytes and only its time stamp moves; a changed picture still
// gets a new file.
TEST(Mgg, AnUpToDateFileIsKeptAndOnlyItsTimeMoves) {
  TempDrive drive;
  drive.write("A.BMP", Picture(24));
  drive.write("B.BMP", Picture(8));
  RunPexlo(drive, {"-s", "*.bmp"});
  auto stamp = [&](const char* name) {
    struct stat info {};
    EXPECT_EQ(stat((drive.path() / name).c_str(), &info), 0) << name;
    return info;
  };
  const std::vector<uint8_t> a = drive.read("A.MGG");
  struct stat a1 = stamp("A.MGG"), b1 = stamp("B.MGG");
  // A stamp this far in the past makes the move visible without waiting for the clock to advance.
  const timespec old{1000000000, 0};
  const timespec times[2] = {old, old};
  ASSERT_EQ(utimensat(AT_FDCWD, (drive.path() / "A.MGG").c_str(), times, 0), 0);
  drive.write("B.BMP", Picture(1));
  RunResult again = RunPexlo(drive, {"-s", "*.bmp"});
  EXPECT_EQ(again.err, "");
  struct stat a2 = stamp("A.MGG"), b2 = stamp("B.MGG");
  EXPECT_EQ(a2.st_ino, a1.st_ino);
  EXPECT_EQ(drive.read("A.MGG"), a);
  EXPECT_GT(a2.st_mtim.tv_sec, old.tv_sec);
  // The new file is written while the old one still exists, so the two cannot have the same inode
  // number.
  EXPECT_NE(b2.st_ino, b1.st_ino);
  EXPECT_EQ(drive.read("B.MGG"), SavedAlone(Picture(1)));
  EXPECT_EQ(drive.names(), (std::vector<std::string>{".run", "A.BMP", "A.MGG", "B.BMP", "B.MGG"}));
}

}  // namespace
