// What the host says of each picture on standard error, and the exit status:
// nothing and 0 for a clean run, one line and 1 for each picture not found,
// not shown or not saved, 2 for an output the host cannot write.
#include <gtest/gtest.h>


#include <algorithm>
#include <filesystem>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"
#include "tests/support/small_file_system.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Takes the characters alone, with no closing zero byte.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(Outcomes, ACleanRunSaysNothing) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  // A bare header for 240 rows with no row data is still an MGG picture, so it must not bring a
  // message.
  drive.write("B.MGG", {0, 1, 240, 0});
  // The first element spells out its type because the braces alone would give the loop nothing to
  // deduce from. The last one is a run with no arguments at all.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-s", "*.*"}, {"A.BMP", "B.MGG"}, {}}) {
    RunResult run = RunPexlo(drive, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
}

// Each picture the program does not show: one line naming the host file and
// the reason, the program's own output unchanged, the other pictures shown.
TEST(Outcomes, EachPictureNotShownHasItsLine) {
  TempDrive drive;
  drive.write("GOOD.BMP", TestBmp(24, 8, 8));
  drive.write("NOTES.BMP", Text("shopping list\n"));
  std::vector<uint8_t> rle = TestBmp(8, 8, 8);
  // Offset 30 of a BMP file is the compression field, and 1 there means RLE with 8 bits. The pixel
  // data stays uncompressed, so the header alone must bring the refusal.
  Put32(rle, 30, 1);
  drive.write("RLE.BMP", rle);
  std::vector<uint8_t> deep = TestBmp(24, 8, 8);
  // Offset 28 is the bits per pixel; the pixels themselves remain those of a 24-bit picture.
  Put16(deep, 28, 32);
  drive.write("DEEP.BMP", deep);
  // Two bytes are fewer than the four of an MGG header.
  drive.write("BAD.MGG", {1, 2});
  fs::create_directory(drive.path() / "FOLDER.BMP");
  // Messages about a file that was found give its full host path. Those for a name that leads to
  // no picture file repeat the argument as typed.
  std::string at = "pexlo: " + drive.path().string() + "/";
  // The two FOLDER rows differ: without its extension the name is not found, while the full name
  // is recognised as a folder.
  struct Row {
    std::string picture;
    std::string err;
  } rows[] = {
      {"NOSUCH.BMP", "pexlo: NOSUCH.BMP: not found\n"},
      {"*.xyz", "pexlo: *.xyz: no file matches\n"},
      {"FOLDER", "pexlo: FOLDER: not found\n"},
      {"FOLDER.BMP", "pexlo: FOLDER.BMP: a folder with no pictures in it\n"},
      {"", "pexlo: no picture given\n"},
      {"NOTES.BMP", at + "NOTES.BMP: not a BMP picture\n"},
      {"BAD.MGG", at + "BAD.MGG: not an MGG picture\n"},
      {"RLE.BMP", at + "RLE.BMP: a BMP picture with RLE compression (8 bits), which the handheld does not show "
                       "(--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)\n"},
      {"DEEP.BMP", at + "DEEP.BMP: a BMP picture with 32 bits a pixel, which the handheld does not show "
                        "(--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)\n"},
      {"averyveryverylongname.bmp", "pexlo: averyveryverylongname.bmp: the name is too long for the handheld "
                                    "(8.3 names, 79 characters in all)\n"},
  };
  for (const Row& row : rows) {
    RunResult run = RunPexlo(drive, {"-s", row.picture});
    EXPECT_EQ(run.status, 1) << row.picture;
    EXPECT_EQ(run.err, row.err) << row.picture;
  }
  // The lines come in name order, BAD, DEEP, NOTES, RLE. FOLDER.BMP matches the pattern too but
  // gets no line here, unlike when it is named outright.
  RunResult all = RunPexlo(drive, {"-s", "*.*"});
  EXPECT_EQ(all.status, 1);
  // Only the refused MGG file shows in the program's own output; the refused BMP files are
  // reported by the host alone.
  EXPECT_EQ(all.out, "BAD.MGG isn't MGG format\n");
  EXPECT_EQ(all.err, at + "BAD.MGG: not an MGG picture\n" + at + "DEEP.BMP: a BMP picture with 32 bits a pixel, "
                     "which the handheld does not show (--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)\n" +
                     at + "NOTES.BMP: not a BMP picture\n" + at + "RLE.BMP: a BMP picture with RLE compression (8 bits), "
                     "which the handheld does not show (--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)\n");
  EXPECT_TRUE(drive.exists("GOOD.MGG"));
  // The option drops the message but must leave the status at 1, so that a script can still tell.
  RunResult quiet = RunPexlo(drive, {"--quiet", "NOTES.BMP"});
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.status, 1);
}

// A pattern of 68 characters finds a name the program cannot append to it.
TEST(Outcomes, AFoundFileWhosePathIsTooLongIsNamed) {
  TempDrive drive;
  // The folder has 7 * 9 + 5 = 68 characters. A.BMP makes 73 and fits in 79, while ABCDEFGH.BMP
  // makes 80 and does not.
  std::string folder = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/hhhh/";
  drive.write(folder + "A.BMP", TestBmp(24, 8, 8));
  drive.write(folder + "ABCDEFGH.BMP", TestBmp(24, 8, 8));
  std::string dos = folder;
  // The program's output and the trace show the path with backslashes as it was given, whereas the
  // host's message shows the real path.
  std::replace(dos.begin(), dos.end(), '/', '\\');
  RunResult run = RunPexlo(drive, {dos + "*.bmp"});
  EXPECT_EQ(run.out, dos + "ABCDEFGH.BMP : name is too long\n");
  EXPECT_EQ(run.err, "pexlo: " + (drive.path() / folder).string() +
                         "ABCDEFGH.BMP: not shown: its path is too long for the handheld (79 characters at most)\n");
  EXPECT_EQ(run.status, 1);
  // The name that fits must still be opened although its neighbour is refused.
  EXPECT_EQ(run.traced("open " + dos + "A.BMP rb ok").size(), 1u);
}

// The picture's path fits in 79 characters, its MGG file's does not.
TEST(Outcomes, AnMggNameTooLongIsNamed) {
  TempDrive drive;
  // Eight folders of nine characters and a last one of four make 76. A.B brings the path to
  // exactly 79, the longest allowed, and A.MGG would bring it to 81.
  std::string folder = "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/hhhhhhhh/iii/";
  drive.write(folder + "A.B", TestBmp(24, 8, 8));
  std::string dos = folder;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  RunResult run = RunPexlo(drive, {"-s", dos + "A.B"});
  EXPECT_EQ(run.out, "File Save Fail: " + dos + "A.B\n");
  EXPECT_EQ(run.err, "pexlo: " + (drive.path() / folder).string() +
                         "A.B: not saved as an MGG file: the MGG file's name would be too long for the handheld\n");
  EXPECT_EQ(run.status, 1);
}

TEST(Outcomes, APictureThatCannotBeReadIsNamed) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("B.BMP", TestBmp(24, 8, 8));
  fs::permissions(drive.path() / "A.BMP", fs::perms::none);
  // The run goes on without privileges and still has to write its own files on this drive, so the
  // drive is opened to everyone.
  fs::permissions(drive.path(), fs::perms::all);
  RunSetup setup;
  // Root could read A.BMP in spite of its mode, and the failure under test would not occur.
  setup.unprivileged = true;
  RunResult run = RunPexlo(drive, {"*.bmp"}, setup);
  // Nothing is said of B.BMP, which is shown as usual after the failure.
  EXPECT_EQ(run.err, "pexlo: " + drive.path().string() + "/A.BMP: cannot be read: Permission denied\n");
  EXPECT_EQ(run.status, 1);
}

// A save that fails says why, with the system's words; the run goes on.
TEST(Outcomes, ASaveThatFailsSaysWhy) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("B.BMP", TestBmp(24, 8, 8));
  std::string at = "pexlo: " + drive.path().string() + "/";
  // The third write falls within the save of A.BMP. The fault strikes once, so B.BMP is saved in
  // the same run.
  RunResult faulty = RunPexlo(drive, {"--fault=write:3", "-s", "A.BMP", "B.BMP"});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.err, at + "A.BMP: not saved as an MGG file: Input/output error\n");
  EXPECT_TRUE(drive.exists("B.MGG"));

  // The trace folder must exist and be writable before the drive is closed to writing, or the run
  // itself could not record anything. An existing folder is no error for this call.
  fs::create_directories(drive.path() / ".run");
  fs::permissions(drive.path() / ".run", fs::perms::all);
  // Nobody keeps the right to write, so the run can read A.BMP but cannot create its output or a
  // temporary file beside it.
  fs::permissions(drive.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  RunSetup setup;
  setup.unprivileged = true;
  RunResult readOnly = RunPexlo(drive, {"-s", "A.BMP"}, setup);
  // Given back at once, before the checks, so that the drive can be cleaned up whatever they find.
  fs::permissions(drive.path(), fs::perms::owner_all);
  EXPECT_EQ(readOnly.status, 1);
  EXPECT_EQ(readOnly.err, at + "A.BMP: not saved as an MGG file: Permission denied\n");
}

TEST(Outcomes, AFullFileSystemIsNamed) {
  TempDrive drive;
  // Declared after the drive and so destroyed first, while the folder it sits in is still there.
  SmallFileSystem small(drive.path() / "small");
  // Where the host cannot provide such a file system, the test is skipped with the reason instead
  // of failing.
  if (!small.whyNot().empty()) GTEST_SKIP() << small.whyNot();
  // The small picture still fits, but the output of 61444 bytes does not, so the failure comes
  // from the save and not from this setup.
  drive.write("small/A.BMP", TestBmp(24, 8, 8));
  RunResult run = RunPexlo(drive, {"-s", "small/A.BMP"});
  EXPECT_EQ(run.out, "SaveToMgg() : file wirte error\n");
  EXPECT_EQ(run.err, "pexlo: " + (drive.path() / "small/A.BMP").string() +
                         ": not saved as an MGG file: No space left on device\n");
  EXPECT_EQ(run.status, 1);
}

TEST(Outcomes, VerboseNamesEveryPicture) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  drive.write("NOTES.BMP", Text("not a picture"));
  drive.write("long name.bmp", TestBmp(24, 8, 8));
  std::string at = drive.path().string() + "/";
  // The refused picture gets two lines, the reason and then the verbose one. The name in brackets
  // is the one the handheld sees, such as LONGNA~1.BMP, while the output keeps the long host name.
  RunResult run = RunPexlo(drive, {"--verbose", "-s", "A.BMP", "NOTES.BMP", "long name.bmp"});
  EXPECT_EQ(run.err, "pexlo: " + at + "A.BMP (A.BMP): shown, saved as " + at + "A.MGG\n" +
                         "pexlo: " + at + "NOTES.BMP: not a BMP picture\n" +
                         "pexlo: " + at + "NOTES.BMP (NOTES.BMP): refused\n" +
                         "pexlo: " + at + "long name.bmp (LONGNA~1.BMP): shown, saved as " + at + "long name.mgg\n");
  // No traced wait may occur in a saving run, not even after the refused picture.
  EXPECT_TRUE(run.traced("wait").empty());
}

// An output the host cannot write stops the run before it starts, with
// status 2; one that fails later is named once and gives 2 too.
TEST(Outcomes, HostOutputsThatCannotBeWritten) {
  TempDrive drive;
  drive.write("A.BMP", TestBmp(24, 8, 8));
  // A plain file, used below where --frames needs a folder.
  drive.write("FILE", {1});
  std::string file = (drive.path() / "FILE").string();
  struct Row {
    std::string option;
    std::string err;
  } rows[] = {
      {"--snapshot=/nonexistent/dir/x.png",
       "pexlo: /nonexistent/dir/x.png: cannot write the --snapshot file: No such file or directory\n"},
      {"--screen-dump=" + drive.path().string(),
       "pexlo: " + drive.path().string() + ": cannot write the --screen-dump file: it is a folder\n"},
      {"--frames=" + file, "pexlo: " + file + ": cannot write the --frames pictures: Not a directory\n"},
      {"--contact-sheet=/nonexistent/sheet.png",
       "pexlo: /nonexistent/sheet.png: cannot write the --contact-sheet file: No such file or directory\n"},
  };
  for (const Row& row : rows) {
    RunResult run = RunPexlo(drive, {row.option, "-k", "A.BMP"});
    EXPECT_EQ(run.status, 2) << row.option;
    EXPECT_EQ(run.err, row.err) << row.option;
    // An empty trace shows that the program never started; a message and status 2 alone would also
    // fit a failure at the end.
    EXPECT_TRUE(run.trace.empty()) << row.option;
  }
  // This device opens normally and refuses the data with a full-disk error. It therefore passes
  // the check made before the run and fails only once something is written.
  RunResult full = RunPexlo(drive, {"--trace=/dev/full", "-k", "A.BMP"});
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "pexlo: /dev/full: the trace cannot be written: No space left on device\n");
  // The snapshot and the contact sheet are reported without the system's reason, unlike the trace
  // above.
  RunResult snapshot = RunPexlo(drive, {"--snapshot=/dev/full", "A.BMP"});
  EXPECT_EQ(snapshot.status, 2);
  EXPECT_EQ(snapshot.err, "pexlo: /dev/full: the picture cannot be written\n");
  RunResult sheet = RunPexlo(drive, {"--contact-sheet=/dev/full", "A.BMP"});
  EXPECT_EQ(sheet.status, 2);
  EXPECT_EQ(sheet.err, "pexlo: /dev/full: the contact sheet cannot be written\n");
}

}  // namespace
