/*
 * Drives the power code against the emulated handheld, both through the battery service and
 * directly through the controller's ports. Tests set gProgram and the machine's configuration,
 * call the program's functions, then read back gProgram, the controller registers, the console and
 * the trace. gMgBattPresent chooses between service and ports, and the speed pair in gProgram
 * decides which speed the key functions switch to.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "driver/program_state.h"
#include "power/battery_ui.h"
#include "power/keyboard.h"
#include "power/machine_check.h"
#include "power/mgbatt.h"
#include "power/speed_policy.h"
#include "tests/program/machine_fixture.h"

namespace {

using testing_support::MachineFixture;

// The handheld of kind 2, with the speed pair a completed start computes on
// battery power.
class PowerTest : public MachineFixture {
 protected:
  // The base boot resets the program state, so the machine kind and the speed pair must be set
  // after it. Tests that need another configuration call this again.
  void boot(machine::MachineConfig config = {}) {
    MachineFixture::boot(std::move(config));
    gProgram.gMachineKind = MachineMobileGear;
    mbUpdateSpeedTable();
  }
  void SetUp() override { boot(); }
  uint8_t speedRegister() { return handheld->controller().readRegister(0); }
};

TEST_F(PowerTest, SpeedNormalisationAndPortCodes) {
  // A speed's port code is the normalised speed with bit 3 flipped, as 5 gives 13 and 14 gives 6,
  // except that speed 0 is written as 7. Speeds 9 to 12 lose their 8 first; 7 becomes 0 and 13
  // becomes 4.
  struct Row {
    uint16_t before, after;
    uint8_t lowBits;
  } rows[] = {{0, 0, 7},  {1, 1, 9},  {5, 5, 13},  {6, 6, 14},  {7, 0, 7},  {8, 8, 0},
              {9, 1, 9},  {10, 2, 10}, {11, 3, 11}, {12, 4, 12}, {13, 4, 12}, {14, 14, 6}};
  for (const Row& row : rows) {
    handheld->controller().writeRegister(0, 0xA0);
    MgBattInfo info{};
    info.cpuSpeed = row.before;
    EXPECT_EQ(mblSetCpuSpeed(&info), 0);
    EXPECT_EQ(info.cpuSpeed, row.after) << row.before;
    EXPECT_EQ(speedRegister(), 0xA0 | row.lowBits) << row.before;  // bits 4-7 kept
  }
}

TEST_F(PowerTest, PortReadsKeepTheIndexRegister) {
  // The index register is shared, so each port function has to put back the value it found; 0x5A
  // must survive two reads, a write and a power query.
  handheld->controller().writeIndex(0x5A);
  handheld->controller().writeRegister(0, 0x17);
  // Only the low four bits count: 7 with bit 3 flipped is 15.
  EXPECT_EQ(mbPortGetCpuSpeed(), 15);
  handheld->controller().writeRegister(0, 0x08);
  EXPECT_EQ(mbPortGetCpuSpeed(), 0);
  mbPortSetCpuSpeed(3);
  EXPECT_EQ(mbPortGetPower(), 1);  // the default machine is on external power
  EXPECT_EQ(handheld->controller().readIndex(), 0x5A);
}

TEST_F(PowerTest, PortInfoKeepsTheServiceWords) {
  MgBattInfo info;
  // The fill makes every word the call leaves alone read 0x5C5C, so written and untouched fields
  // can be told apart.
  std::memset(&info, 0x5C, sizeof info);
  EXPECT_EQ(mblGetInfo(&info), 0);
  EXPECT_EQ(info.speedSetting, 0);
  EXPECT_EQ(info.indicator1Shown, 0);
  EXPECT_EQ(info.indicator2Shown, 0);
  EXPECT_EQ(info.externalPower, 1);
  for (uint16_t word : info.serviceWords) EXPECT_EQ(word, 0x5C5C);
  EXPECT_EQ(info.indicator1X, 0x5C5C);
  EXPECT_EQ(info.indicator2Y, 0x5C5C);
  EXPECT_EQ(mblSetIndicator(&info), 0);
}

TEST_F(PowerTest, InstallationCheck) {
  EXPECT_EQ(mbFindMgBatt(), 0x0101);
  EXPECT_EQ(gProgram.gMgBattEntry.seg, 0xC800);
  machine::MachineConfig none;
  none.batteryVersion.reset();
  boot(none);
  // A result of 0 means no service, and a service reporting version 0 counts as none.
  EXPECT_EQ(mbFindMgBatt(), 0);
  machine::MachineConfig zero;
  zero.batteryVersion = 0;
  boot(zero);
  EXPECT_EQ(mbFindMgBatt(), 0);
}

TEST_F(PowerTest, ServiceCallsTakeTheLowByte) {
  ASSERT_NE(mbFindMgBatt(), 0);
  gProgram.gMgBattPresent = 1;
  MgBattInfo info{};
  EXPECT_EQ(mblGetInfo(&info), 0);  // the service leaves AH non-zero
  EXPECT_EQ(info.indicator1Shown, 1);
  EXPECT_EQ(info.externalPower, 1);
  // 13 is normalised to 4, whose port code is 12.
  info.cpuSpeed = 13;
  EXPECT_EQ(mblSetCpuSpeed(&info), 0);
  EXPECT_EQ(info.cpuSpeed, 4);
  EXPECT_EQ(speedRegister() & 0x0F, 12);
}

// Battery power gives waiting speed 5, any other source 2. Boost lowers the working speed by one
// on battery and changes nothing on external power; kind 3 works one speed higher than kind 2.
TEST_F(PowerTest, SpeedTable) {
  struct Row {
    uint16_t kind, external, boost, work, wait;
  } rows[] = {{2, 0, 1, 0, 5}, {2, 0, 0, 1, 5}, {2, 1, 0, 0, 2}, {2, 2, 1, 0, 2},
              {3, 0, 1, 1, 5}, {3, 0, 0, 2, 5}, {3, 1, 0, 1, 2}, {1, 1, 1, 1, 2}};
  for (const Row& row : rows) {
    gProgram.gMachineKind = row.kind;
    gProgram.gInfo.externalPower = row.external;
    gProgram.gOptBoost = row.boost;
    mbUpdateSpeedTable();
    EXPECT_EQ(gProgram.gWorkSpeed, row.work) << row.kind << row.external << row.boost;
    EXPECT_EQ(gProgram.gWaitSpeed, row.wait) << row.kind << row.external << row.boost;
  }
}

TEST_F(PowerTest, FailedInfoReadSwitchesToThePorts) {
  machine::MachineConfig config;
  config.faults.getInfo = {1};
  boot(config);
  mbFindMgBatt();
  gProgram.gMgBattPresent = 1;
  // The first information call is made to fail: this call returns 0 and sets no speed, but clears
  // gMgBattPresent for the next one.
  EXPECT_EQ(mbSetCpuSpeed(7), 0);
  EXPECT_EQ(console, "mbSetCpuSpeed() : lmbGetInfo() error\n");
  EXPECT_EQ(gProgram.gMgBattPresent, 0);
  EXPECT_EQ(mbSetCpuSpeed(7), 1);  // the ports serve from now on; 7 picks the waiting speed
  EXPECT_EQ(gProgram.gInfo.cpuSpeed, 2);
  EXPECT_EQ(console, "mbSetCpuSpeed() : lmbGetInfo() error\n");
}

TEST_F(PowerTest, PowerSourceChangeRecomputesThePair) {
  bool external = false;
  machine::MachineConfig config;
  // The machine asks through this reference, so the test can change the power source without a new
  // boot.
  config.externalPower = [&external] { return external; };
  boot(config);
  gProgram.gInfo.externalPower = 0;
  mbUpdateSpeedTable();
  mbSetCpuSpeed(0);
  EXPECT_EQ(gProgram.gInfo.cpuSpeed, 1);
  external = true;
  mbSetCpuSpeed(0);
  EXPECT_EQ(gProgram.gInfo.cpuSpeed, 0);
  EXPECT_EQ(gProgram.gWaitSpeed, 2);
}

TEST_F(PowerTest, NoSpeedIsSetBeforeThePairIsComputed) {
  gProgram.gSpeedPairSet = 0;
  EXPECT_EQ(mbSetCpuSpeed(0), 0);
  handheld->keyboard().type(0x3920);
  EXPECT_EQ(mbGetKey(), 0x3920);
  EXPECT_TRUE(traced("cpu speed").empty());
  EXPECT_TRUE(traced("port").empty());
}

TEST_F(PowerTest, KeysFollowTheE0Rule) {
  // A low byte of E0 is cleared only when the high byte is non-zero, so 48E0 becomes 4800 while
  // 00E0 stays whole.
  for (uint16_t key : {0x48E0, 0x50E0, 0x00E0, 0x011B}) handheld->keyboard().type(key);
  EXPECT_EQ(mbGetKey(), 0x4800);
  EXPECT_EQ(mbGetKey(), 0x5000);
  EXPECT_EQ(mbGetKey(), 0x00E0);
  EXPECT_EQ(mbGetKey(), 0x011B);
  EXPECT_TRUE(traced("wait").empty());  // keys already waiting: no idling
}

TEST_F(PowerTest, FlushReadsEveryWaitingKeyThroughTheSpeedSwitches) {
  mbFlushKeys();
  EXPECT_TRUE(traced("cpu speed").empty());
  for (int i = 0; i < 3; ++i) handheld->keyboard().type(0x3920);
  mbFlushKeys();
  EXPECT_EQ(handheld->keyboard().waiting(), 0u);
  // Each key read switches to the waiting speed and back, two switches for each of three keys; the
  // empty flush above made none.
  EXPECT_EQ(traced("cpu speed").size(), 6u);
  EXPECT_EQ(handheld->controller().speedCode(), gProgram.gWorkSpeed);
}

}  // namespace
