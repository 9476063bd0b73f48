#include <gtest/gtest.h>

#include <filesystem>

#include "driver/program_state.h"
#include "driver/view_files.h"
#include "tests/program/machine_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_drive.h"

namespace {

using testing_support::MachineFixture;
using testing_support::TempDrive;

// A picture removed after the search found it and before it is opened: the
// open fails with its message and the run goes on.
TEST_F(MachineFixture, APictureRemovedAfterTheSearchIsReported) {
  TempDrive drive;
  drive.write("A.BMP", testing_support::TestBmp(24, 8, 8));
  drive.write("B.BMP", testing_support::TestBmp(24, 8, 8));
  drive.write("C.BMP", testing_support::TestBmp(24, 8, 8));
  machine::MachineConfig config;
  config.driveC = drive.path();
  boot(config);
  bool removed = false;
  handheld->keyboard().setWaitHook([&] {
    if (!removed) std::filesystem::remove(drive.path() / "B.BMP");
    removed = true;
  });
  handheld->keyboard().setScript({{0x3920}, {0x3920}, {0x3920}, {0x3920}});
  gProgram.gOptWaitKey = 1;
  ViewFiles("*.bmp");
  EXPECT_EQ(console, "B.BMP can't open\n");
  EXPECT_EQ(traced("open C.BMP rb ok").size(), 1u);
  EXPECT_EQ(traced("wait").size(), 4u);  // after A, the refusal's own, after B, after C
}

}  // namespace
