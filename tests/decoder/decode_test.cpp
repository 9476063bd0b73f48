/*
 * Runs the program on pictures in many formats and checks the screen it leaves, its messages and
 * its status. A test fills a temporary drive, directly or through convert, then calls Show or
 * RunPexlo. Where a picture's look is checked, the expected screen mostly comes from ScreenOf24, a
 * run without options on a 24-bit BMP, so decoding is measured against the program's own plain
 * reading and not against stored images. Tests of the Decode class are skipped when convert is
 * missing; the Radiance test writes its own bytes and runs regardless.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/decoder/fixtures.h"
#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;
using namespace decoder_tests;

// The options are taken by value because the name is appended after them. A caller's list replaces
// the default, so --decode is on only if that list holds it; the refusal tests rely on this.
RunResult Show(const TempDrive& drive, const std::string& name, std::vector<std::string> options = {"--decode"}) {
  options.push_back(name);
  return RunPexlo(drive, options);
}

// The screen a picture leaves when the program reads it as a 24-bit BMP.
std::vector<uint8_t> ScreenOf24(const std::vector<uint8_t>& bmp) {
  // A drive of its own keeps this REF.BMP apart from the caller's files, which often include one
  // of the same name.
  TempDrive drive;
  drive.write("REF.BMP", bmp);
  return RunPexlo(drive, {"REF.BMP"}).screen;
}

class Decode : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies can call Convert without
    // asking first whether it exists.
    if (!HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
};

TEST_F(Decode, EveryFormatShowsAsTheSame24BitPicture) {
  tools::BmpPicture p = EightColours();
  std::vector<uint8_t> reference = tools::EncodeBmp(p);
  std::vector<uint8_t> expected = ScreenOf24(reference);
  TempDrive drive;
  drive.write("REF.BMP", reference);
  drive.write("RLE8.BMP", tools::Rle8Bmp(EightColoursIndexed()));
  drive.write("RLE4.BMP", tools::Rle4Bmp(EightColoursIndexed()));
  drive.write("OS2.BMP", tools::Os2Bmp(p));
  drive.write("B555.BMP", tools::Bits16Bmp(p, false));
  drive.write("B565.BMP", tools::Bits16Bmp(p, true));
  drive.write("B32.BMP", tools::Bits32Bmp(p));
  ASSERT_TRUE(Convert(drive, "REF.BMP P.PNG"));
  ASSERT_TRUE(Convert(drive, "REF.BMP P.GIF"));
  // WebP is otherwise written with loss, and the screens below are compared byte for byte.
  ASSERT_TRUE(Convert(drive, "REF.BMP -define webp:lossless=true P.WEBP"));
  ASSERT_TRUE(Convert(drive, "REF.BMP -compress lzw P.TIF"));
  for (const char* name : {"RLE8.BMP", "RLE4.BMP", "OS2.BMP", "B555.BMP", "B565.BMP", "B32.BMP", "P.PNG", "P.GIF",
                           "P.WEBP", "P.TIF"}) {
    RunResult run = Show(drive, name);
    EXPECT_EQ(run.screen, expected) << name;
    EXPECT_EQ(run.err, "") << name;
  }
}

// The reader is chosen by what the file holds: a name that says another
// format changes nothing.
TEST_F(Decode, AFormatIsKnownByItsContentNotItsName) {
  tools::BmpPicture p = EightColours();
  std::vector<uint8_t> expected = ScreenOf24(tools::EncodeBmp(p));
  TempDrive drive;
  drive.write("REF.BMP", tools::EncodeBmp(p));
  ASSERT_TRUE(Convert(drive, "REF.BMP P.PNG"));
  ASSERT_TRUE(Convert(drive, "REF.BMP -define webp:lossless=true P.WEBP"));
  // Three of the names claim another picture format than the bytes hold; P.DAT claims none at all.
  drive.write("PNG.JPG", drive.read("P.PNG"));
  drive.write("WEBP.TIF", drive.read("P.WEBP"));
  drive.write("RLE8.PNG", tools::Rle8Bmp(EightColoursIndexed()));
  drive.write("P.DAT", drive.read("P.PNG"));
  for (const char* name : {"PNG.JPG", "WEBP.TIF", "RLE8.PNG", "P.DAT"}) {
    RunResult run = Show(drive, name);
    EXPECT_EQ(run.screen, expected) << name;
    EXPECT_EQ(run.err, "") << name;
  }
}

TEST_F(Decode, AJpegShowsAsItsDecodedPixels) {
  TempDrive drive;
  drive.write("REF.BMP", tools::EncodeBmp(EightColours()));
  ASSERT_TRUE(Convert(drive, "REF.BMP -quality 75 P.JPG"));
  // JPEG loses detail, so the original picture cannot be the reference. Convert decodes its own
  // JPEG instead, and truecolor keeps that BMP at 24 bits, as ScreenOf24 needs.
  ASSERT_TRUE(Convert(drive, "P.JPG -type truecolor BMP3:DEC.BMP"));
  EXPECT_EQ(Show(drive, "P.JPG").screen, ScreenOf24(drive.read("DEC.BMP")));
}

TEST_F(Decode, TheProgramSeesAPlain24BitBmpOfThePicture) {
  TempDrive drive;
  // One flat grey could be stored in far fewer than 24 bits a pixel, yet the messages must report
  // 24 bits and no palette.
  ASSERT_TRUE(Convert(drive, "-size 700x300 xc:gray40 P.PNG"));
  RunResult run = Show(drive, "P.PNG", {"--decode", "-d", "-r"});
  EXPECT_EQ(run.out,
            "infile=P.PNG\nFileName=P.PNG\nP.PNG is ( 700 * 300 ) 24 bit plane BMP file\n"
            "biClrUsed = 0\nPlease push any key\nZuriFlag on\n");
}

// A BMP the handheld refuses is refused without an option, and under
// --no-decode so is every other format.
TEST_F(Decode, WithoutTheOptionRefusedBmpsAreRefusedAsBefore) {
  tools::BmpPicture p = EightColours();
  TempDrive drive;
  drive.write("RLE8.BMP", tools::Rle8Bmp(EightColoursIndexed()));
  drive.write("REF.BMP", tools::EncodeBmp(p));
  ASSERT_TRUE(Convert(drive, "REF.BMP P.PNG"));
  RunResult png = Show(drive, "P.PNG", {"--no-decode", "-d"});
  EXPECT_NE(png.out.find("This file is not BMP file"), std::string::npos);
  // Neither --decode nor --no-decode is given here, so this run checks the default.
  RunResult rle = Show(drive, "RLE8.BMP", {"-d"});
  EXPECT_NE(rle.out.find("biCompression = 1"), std::string::npos);
  // The host's lines name the refusal and the way out.
  EXPECT_NE(png.err.find("P.PNG: not a BMP picture\n"), std::string::npos) << png.err;
  EXPECT_NE(rle.err.find("RLE8.BMP: a BMP picture with RLE compression (8 bits), which the handheld does not show "
                         "(--decode shows it;"),
            std::string::npos)
      << rle.err;
  // Each refused run is expected to end with 1, hence 2 for both.
  EXPECT_EQ(png.status + rle.status, 2);
}

TEST_F(Decode, MggFilesAndShownBmpsAreReadAsStored) {
  TempDrive drive;
  std::vector<uint8_t> bmp = tools::EncodeBmp(EightColours());
  drive.write("P.BMP", bmp);
  RunResult saved = RunPexlo(drive, {"-s", "P.BMP"});
  ASSERT_TRUE(drive.exists("P.MGG"));
  // Show adds --decode, so the saved file is reopened with decoding on and must still give the
  // screen of the run that saved it.
  RunResult mgg = Show(drive, "P.MGG");
  EXPECT_EQ(mgg.screen, saved.screen);
  EXPECT_EQ(mgg.err, "");
  RunResult shown = Show(drive, "P.BMP", {"--decode", "-d"});
  // The -d messages describe the picture as read; being equal with and without --decode, they show
  // that the BMP was not replaced by a converted one.
  EXPECT_EQ(shown.out, RunPexlo(drive, {"-d", "P.BMP"}).out);
}

// Damaged and foreign files: one line naming the file, the picture skipped
// as one the program does not show, the run going on.
TEST_F(Decode, DamagedFilesAreNamedAndSkipped) {
  tools::BmpPicture p = EightColours();
  TempDrive drive;
  drive.write("REF.BMP", tools::EncodeBmp(p));
  ASSERT_TRUE(Convert(drive, "-size 300x200 plasma:fractal -seed 1 P.PNG"));
  ASSERT_TRUE(Convert(drive, "P.PNG P.JPG"));
  ASSERT_TRUE(Convert(drive, "P.PNG P.GIF"));
  ASSERT_TRUE(Convert(drive, "P.PNG P.WEBP"));
  ASSERT_TRUE(Convert(drive, "P.PNG P.TIF"));
  // The damaged copies get a second drive, so that *.* does not also match the whole pictures they
  // are cut from.
  TempDrive damaged;
  for (const char* name : {"P.PNG", "P.JPG", "P.GIF", "P.WEBP", "P.TIF"}) {
    std::vector<uint8_t> bytes = drive.read(name);
    // name + 1 steps over the leading P: "P.PNG" becomes "CUT.PNG". Half the bytes leave the start
    // of the file recognisable but its pixel data incomplete.
    damaged.write(std::string("CUT") + (name + 1), Cut(bytes, bytes.size() / 2));
  }
  std::vector<uint8_t> rle = tools::Rle8Bmp(EightColoursIndexed());
  damaged.write("CUTRLE.BMP", Cut(rle, rle.size() / 2));
  // These 11 bytes carry the BMP signature but end before the 14-byte file header does.
  damaged.write("JUNK.BMP", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9});
  damaged.write("TEXT.PNG", {'h', 'e', 'l', 'l', 'o'});
  // The one whole picture has a name that sorts after the others, so its screen shows that the
  // refusals did not stop the run.
  damaged.write("ZZ.BMP", tools::EncodeBmp(p));
  RunResult run = Show(damaged, "*.*");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  for (const char* name : {"CUT.PNG", "CUT.JPG", "CUT.GIF", "CUT.WEBP", "CUT.TIF", "CUTRLE.BMP", "JUNK.BMP",
                           "TEXT.PNG"})
    EXPECT_NE(run.err.find(std::string("pexlo: ") + (damaged.path() / name).string() + ": "), std::string::npos)
        << name << "\n" << run.err;
  // Eight line ends for eight bad files: one line apiece, and none about ZZ.BMP.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 8) << run.err;
  EXPECT_EQ(run.screen, ScreenOf24(tools::EncodeBmp(p)));  // the last picture shown
}

TEST_F(Decode, TransparencyIsLaidOverWhiteAndAnAnimationGivesItsFirstFrame) {
  TempDrive drive;
  // The left 8 columns are black and the right 8 clear. W.BMP below has real white there, so a
  // clear pixel shown as anything else breaks the comparison.
  ASSERT_TRUE(Convert(drive, "-size 16x4 xc:none -fill black -draw 'rectangle 0,0 7,3' P.PNG"));
  ASSERT_TRUE(Convert(drive, "-size 16x4 xc:white -fill black -draw 'rectangle 0,0 7,3' -type truecolor BMP3:W.BMP"));
  // The second frame is solid red, so showing it, or mixing it into the first, would change the
  // screen.
  ASSERT_TRUE(Convert(drive, "-delay 10 -size 16x4 W.BMP xc:red A.GIF"));
  std::vector<uint8_t> expected = ScreenOf24(drive.read("W.BMP"));
  EXPECT_EQ(Show(drive, "P.PNG").screen, expected);
  EXPECT_EQ(Show(drive, "A.GIF").screen, expected);
}

// A Radiance picture of 3 x 2 pixels, its channels shared-exponent
// numbers: (128, 64, 32) times 2 to the power 1 is 1.0, 0.5 and 0.25.
TEST(DecodeRadiance, ShowsUnderDecodeAsUnderFit) {
  std::string head = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n";
  std::vector<uint8_t> hdr(head.begin(), head.end());
  // Six pixels of four bytes fill the 3 x 2 picture. The last byte is an exponent stored with 128
  // added, so 129 means 1, and the channels count in 256ths: 128 / 256 * 2 = 1.0.
  for (int i = 0; i < 6; ++i) hdr.insert(hdr.end(), {128, 64, 32, 129});
  TempDrive drive;
  drive.write("P.HDR", hdr);
  RunResult decoded = RunPexlo(drive, {"--decode", "P.HDR"}), fitted = RunPexlo(drive, {"--fit", "P.HDR"});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.err, "");
  EXPECT_EQ(fitted.status, 0) << fitted.err;
  EXPECT_EQ(decoded.screen, fitted.screen);
}

TEST_F(Decode, PicturesOverTheLimitAreRefusedBeforeTheyAreDecoded) {
  TempDrive drive;
  // 9000 x 9000 is 81 million pixels. The next, 70000 x 1000, breaks both limits, with 70 million
  // pixels and a side over 65535, and the message expected for it names the pixel count, so that
  // limit takes precedence.
  drive.write("BIG.PNG", tools::PngHeader(9000, 9000));
  drive.write("WIDE.PNG", tools::PngHeader(70000, 1000));
  // Only 3 million pixels, well under 64 million, so this one can be refused by its side alone.
  drive.write("TALL.PNG", tools::PngHeader(3, 1000000));
  std::vector<uint8_t> bmp = TestBmp(2, 3, 1);
  // Offset 22 is the height field of the BMP header. The file still holds the single row it was
  // made with while claiming a million.
  Put32(bmp, 22, 1000000);
  drive.write("TALL.BMP", bmp);
  for (const char* option : {"--decode", "--fit"}) {
    RunResult run = Show(drive, "*.PNG", {option});
    EXPECT_NE(run.err.find("BIG.PNG: the picture is 9000 x 9000 pixels, over the limit of 64 million"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("WIDE.PNG: the picture is 70000 x 1000 pixels, over the limit of 64 million"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("TALL.PNG: the picture is 3 x 1000000 pixels, over the limit of 65535 on a side"),
              std::string::npos) << run.err;
  }
  // Under --fit the BMP's million rows are read to be fitted, and refused.
  EXPECT_NE(Show(drive, "TALL.BMP", {"--fit"}).err.find("TALL.BMP: the picture is 3 x 1000000 pixels"),
            std::string::npos);
}

}  // namespace
