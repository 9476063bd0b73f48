#include <gtest/gtest.h>

#include "tests/support/pictures.h"
#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

using Lines = std::vector<std::string>;

class BatteryUiTest : public ::testing::Test {
 protected:
  void SetUp() override { drive.write("A.BMP", TestBmp(24, 16, 16)); }
  RunResult run(std::vector<std::string> args) {
    args.push_back("A.BMP");
    return RunPexloOn(PatternedScreen(), drive, args);
  }
  TempDrive drive;
};

// Speed codes as the controller holds them: the one found (3) handed back at
// the start, the working code, the waiting code around the -k wait, the
// working code, the found code at the end.
TEST_F(BatteryUiTest, SpeedsAroundAWaitForEachMachineAndPower) {
  struct Row {
    std::vector<std::string> args;
    Lines speeds;
  } rows[] = {
      {{"--power=battery"}, {"cpu speed=3", "cpu speed=1", "cpu speed=5", "cpu speed=1", "cpu speed=3"}},
      {{"--power=battery", "-b"}, {"cpu speed=3", "cpu speed=0", "cpu speed=5", "cpu speed=0", "cpu speed=3"}},
      {{"--power=external"}, {"cpu speed=3", "cpu speed=0", "cpu speed=2", "cpu speed=0", "cpu speed=3"}},
      {{"--machine=mobilegear-rom", "--power=battery"},
       {"cpu speed=3", "cpu speed=2", "cpu speed=5", "cpu speed=2", "cpu speed=3"}},
      {{"--battery-service=none", "--power=battery"},
       {"cpu speed=3", "cpu speed=1", "cpu speed=5", "cpu speed=1", "cpu speed=3"}},
      {{"--battery-service=none", "--power=external", "-b"},
       {"cpu speed=3", "cpu speed=0", "cpu speed=2", "cpu speed=0", "cpu speed=3"}},
  };
  for (Row& row : rows) {
    row.args.push_back("-k");
    RunResult result = run(row.args);
    EXPECT_EQ(result.traced("cpu speed"), row.speeds) << row.args[0];
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(BatteryUiTest, IndicatorsGoOffAtTheStartAndBackAtTheEnd) {
  RunResult result = run({});
  EXPECT_EQ(result.traced("indicators"), (Lines{"indicators 0,0", "indicators 1,1"}));
  RunResult ports = run({"--battery-service=none"});
  EXPECT_TRUE(ports.traced("indicators").empty());
  EXPECT_TRUE(ports.traced("call").empty());
}

TEST_F(BatteryUiTest, PortSequencesLeaveTheIndexRegisterAsFound) {
  RunResult result = run({"--battery-service=none", "-k"});
  Lines reads = result.traced("port in 28h");
  ASSERT_FALSE(reads.empty());
  for (const std::string& line : reads) EXPECT_EQ(line, "port in 28h=3Fh");
  EXPECT_EQ(result.traced("port out 28h").back(), "port out 28h=3Fh");
}

TEST_F(BatteryUiTest, VersionWarning) {
  struct Row {
    const char* version;
    std::string out;
    bool serviceUsed;
  } rows[] = {{"1.1", "", true},
              {"1.2", "MgBatt \x82\xCC version \x82\xAA 1.2 \x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", true},
              {"2.0", "MgBatt \x82\xCC version \x82\xAA 2.0 \x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", true},
              {"0.0", "", false}};
  for (const Row& row : rows) {
    RunResult result = run({std::string("--battery-service=") + row.version});
    EXPECT_EQ(result.out, row.out) << row.version;
    EXPECT_EQ(!result.traced("call").empty(), row.serviceUsed) << row.version;
  }
}

TEST_F(BatteryUiTest, ServiceFailures) {
  struct Row {
    const char* fault;
    std::string out;
  } rows[] = {
      {"getinfo:1", "mbStartMgBattUI() : mblGetInfo() error\n"},
      {"setspeed:1", "mbStartMgBattUI() : mblSetCpuSpeed() error\n"},
      {"getinfo:2", "mbSetCpuSpeed() : lmbGetInfo() error\n"},
      {"setindicator:2", "mbEndMgBattUI() : mblSetIndicator() fail\n"},
      {"setspeed:3", "mbEndMgBattUI() : mblSetCpuSpeed() fail\n"},
      {"setindicator:1", ""},
      {"setspeed:2", ""},
  };
  for (const Row& row : rows) {
    RunResult result = run({std::string("--fault=") + row.fault});
    EXPECT_EQ(result.out, row.out) << row.fault;
    EXPECT_EQ(result.screen, PatternedScreen()) << row.fault;  // the end still restores
  }
}

// A start that stopped early computed no speed pair, so the run sets no
// speed, and the end hands back only what the start read: nothing after a
// failed read, the speed found after a failed speed change. Indicators the
// start hid through the service go back to the service even after a later
// failure moved the run to the ports. Each row notes what the run traced
// before the start and the end kept to this.
TEST_F(BatteryUiTest, WhatAStartDidIsWhatTheEndHandsBack) {
  struct Row {
    std::vector<std::string> args;
    Lines speeds, indicators;
    std::string out;
  } rows[] = {
      // was: cpu speed=0 at the wait, after it and at the end
      {{"--power=battery", "--fault=getinfo:1"}, {}, {}, "mbStartMgBattUI() : mblGetInfo() error\n"},
      // was: cpu speed=0 at the wait and after it, then 3 at the end
      {{"--power=external", "--fault=setspeed:1"}, {"cpu speed=3"}, {}, "mbStartMgBattUI() : mblSetCpuSpeed() error\n"},
      // was: indicators 0,0 and never shown again
      {{"--power=battery", "--fault=getinfo:3"},
       {"cpu speed=3", "cpu speed=1", "cpu speed=1", "cpu speed=3"},
       {"indicators 0,0", "indicators 1,1"},
       "mbSetCpuSpeed() : lmbGetInfo() error\n"},
      {{"--power=battery", "--fault=getinfo:3", "--fault=setindicator:2"},
       {"cpu speed=3", "cpu speed=1", "cpu speed=1", "cpu speed=3"},
       {"indicators 0,0"},
       "mbSetCpuSpeed() : lmbGetInfo() error\nmbEndMgBattUI() : mblSetIndicator() fail\n"},
  };
  for (Row& row : rows) {
    row.args.push_back("-k");
    RunResult result = run(row.args);
    std::string faults = row.args[1] + (row.args.size() > 3 ? " " + row.args[2] : "");
    EXPECT_EQ(result.traced("cpu speed"), row.speeds) << faults;
    EXPECT_EQ(result.traced("indicators"), row.indicators) << faults;
    EXPECT_EQ(result.out, row.out) << faults;
  }
}

// True when a and b differ nowhere outside the top-left rows x bytes.
bool SameOutside(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int rows, int bytes) {
  for (int i = 0; i < 65536; ++i)
    if (!(i / 256 < rows && i % 256 < bytes) && a[i] != b[i]) return false;
  return true;
}

TEST_F(BatteryUiTest, ScreenSavedClearedAndRestoredByMode) {
  std::vector<uint8_t> init = PatternedScreen();
  EXPECT_EQ(run({}).screen, init);  // saved, cleared, restored whole

  RunResult mode2 = run({"-r"});
  EXPECT_TRUE(SameOutside(mode2.screen, init, 16, 4));  // neither saved nor cleared
  EXPECT_NE(mode2.row(0, 4), std::vector<uint8_t>(init.begin(), init.begin() + 4));

  std::vector<uint8_t> cleared = init;
  for (int y = 0; y < 240; ++y) std::fill_n(cleared.begin() + 256 * y, 160, 0);
  RunResult noMemory = run({"--fault=farmem"});
  EXPECT_TRUE(SameOutside(noMemory.screen, cleared, 16, 4));  // cleared, never restored
}

}  // namespace
