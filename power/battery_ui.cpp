/*
 * Brackets the program's run on the handheld: the start records the power state in gStartInfo,
 * works from then on with the copy in gInfo, and the end hands gStartInfo back. What the end
 * undoes depends on flags the start leaves in gProgram, so a start that stopped early is undone
 * only as far as it got. The screen copy follows the same pattern through gSavedScreen.
 */
#include "power/battery_ui.h"

#include <cstring>

#include "driver/program_state.h"
#include "platform/platform.h"
#include "power/machine_check.h"
#include "power/speed_policy.h"
#include "screen/screen_memory.h"

namespace {
// Only the shown bytes are kept, packed without the stride: 240 rows of 160 bytes make 38400,
// which fits one far block.
enum : uint32_t { SavedScreenSize = ScreenRows * ScreenRowBytes };
bool ClearsScreen(uint16_t mode) { return mode == UiModeRestore || mode == UiModeClear; }
}  // namespace

void mbSaveScreen() {
  gProgram.gSavedScreen = static_cast<uint8_t*>(DosFarAlloc(SavedScreenSize));
  if (!gProgram.gSavedScreen) return;
  for (int r = 0; r < ScreenRows; ++r)
    ScreenMove(gProgram.gSavedScreen + ScreenRowBytes * r, ScreenRow(r), ScreenRowBytes);
}

// Without a saved copy nothing happens; clearing the pointer after the release makes a second call
// harmless.
void mbRestoreScreen() {
  if (!gProgram.gSavedScreen) return;
  for (int r = 0; r < ScreenRows; ++r)
    ScreenMove(ScreenRow(r), gProgram.gSavedScreen + ScreenRowBytes * r, ScreenRowBytes);
  DosFarFree(gProgram.gSavedScreen);
  gProgram.gSavedScreen = nullptr;
}

void mbClearScreen() {
  for (int r = 0; r < ScreenRows; ++r) ScreenFill(ScreenRow(r), 0, ScreenRowBytes);
}

void mbStartMgBattUI(uint16_t mode, uint16_t keepIndicators) {
  gProgram.gUiMode = mode;
  mbCheckMachine();
  if (!IsHandheld(gProgram.gMachineKind)) {
    gProgram.gMgBattPresent = 0;
    // Keeps mbEndMgBattUI from touching a screen that was never saved.
    gProgram.gUiMode = UiModeKeep;
    return;
  }
  // Must come before either clearing below, or blank rows would be saved.
  if (mode == UiModeRestore) mbSaveScreen();
  uint16_t version = mbFindMgBatt();
  if (version == 0) {
    if (ClearsScreen(mode)) mbClearScreen();
    gProgram.gMgBattPresent = 0;
  } else {
    // Set before mblGetInfo, which chooses between the service and the ports by this flag.
    gProgram.gMgBattPresent = 1;
    // Another version is only reported, high byte first (0x0102 prints as 1.2), and is used all
    // the same.
    if (version != 0x0101)
      DosPrintf("MgBatt \x82\xCC version \x82\xAA %d.%d \x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
                version >> 8, version & 0xFF);
  }
  if (mblGetInfo(&gProgram.gStartInfo) != 0) {
    DosPrintf("mbStartMgBattUI() : mblGetInfo() error\n");
    gProgram.gMgBattPresent = 0;
    return;
  }
  gProgram.gStartInfoRead = 1;
  std::memcpy(&gProgram.gInfo, &gProgram.gStartInfo, sizeof gProgram.gInfo);
  gProgram.gInfo.speedSetting = 0;
  if (mblSetCpuSpeed(&gProgram.gInfo) != 0) {
    DosPrintf("mbStartMgBattUI() : mblSetCpuSpeed() error\n");
    gProgram.gMgBattPresent = 0;
    return;
  }
  if (keepIndicators == 0) {
    gProgram.gInfo.indicator1Shown = 0;
    gProgram.gInfo.indicator2Shown = 0;
    // Remembers that the service did the hiding, because gMgBattPresent may drop to 0 before the
    // end.
    gProgram.gIndicatorsHidden = gProgram.gMgBattPresent ? 1 : 0;
    mblSetIndicator(&gProgram.gInfo);
  }
  mbUpdateSpeedTable();
  mbSetCpuSpeed(0);
  if (ClearsScreen(mode)) mbClearScreen();
}

void mbEndMgBattUI() {
  if (gProgram.gUiMode == UiModeRestore) mbRestoreScreen();
  if (!gProgram.gStartInfoRead) return;
  MgBattInfo* start = &gProgram.gStartInfo;
  uint16_t shown = gProgram.gIndicatorsHidden ? mblServiceSetIndicator(start) : mblSetIndicator(start);
  if (shown != 0) DosPrintf("mbEndMgBattUI() : mblSetIndicator() fail\n");
  if (mblSetCpuSpeed(start) != 0) DosPrintf("mbEndMgBattUI() : mblSetCpuSpeed() fail\n");
}
