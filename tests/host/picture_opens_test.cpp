// Which opens the host takes for the program opening a picture to show, as
// the program tells them apart: binary reads of files whose extension, from
// the first dot of the name's last part, is not that of MGG files.
#include "host/watch/picture_opens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PictureOpens, TheProgramsRuleFromOutside) {
  struct Case {
    std::string dosName, mode;
    bool picture;
  };
  for (const Case& c : {Case{"A.BMP", "rb", true},
                        Case{"A.MGG", "rb", false},
                        Case{"a.mGg", "rb", false},
                        Case{"NOEXT", "rb", true},
                        Case{"A.MGGX", "rb", true},
                        Case{"A.B.MGG", "rb", true},  // the extension is ".B.MGG"
                        Case{"PICS.MGG\\A.BMP", "rb", true},
                        Case{"C:A.MGG", "rb", false},
                        Case{"SUB/A.MGG", "rb", false},
                        Case{"\x95\\.MGG", "rb", false},  // a double-byte character ending in 5Ch is no separator
                        Case{"A.BMP", "r", false},
                        Case{"A.BMP", "wb", false}}) {
    EXPECT_EQ(host::OpensPicture(c.dosName, c.mode), c.picture) << c.dosName << " " << c.mode;
  }
}

TEST(PictureOpens, TheMakerIsAskedOnlyForPicturesToShow) {
  int asked = 0;
  machine::FileMaker maker = host::MakerOfPictures([&asked](const std::filesystem::path&, int, std::string_view) {
    ++asked;
    return machine::MadePicture{machine::MadePicture::Kind::Made, {1, 2}, ""};
  });
  std::filesystem::path host = "/nowhere/A.BMP";
  std::string picture = "A.BMP", mgg = "A.MGG", rb = "rb", r = "r";
  EXPECT_EQ(maker({picture, rb, host, -1}).kind, machine::MadePicture::Kind::Made);
  EXPECT_EQ(maker({mgg, rb, host, -1}).kind, machine::MadePicture::Kind::AsStored);
  EXPECT_EQ(maker({picture, r, host, -1}).kind, machine::MadePicture::Kind::AsStored);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(host::MakerOfPictures({}));
}

}  // namespace
