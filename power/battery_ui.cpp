#include "power/battery_ui.h"

#include <cstring>

#include "platform/platform.h"
#include "power/machine_check.h"
#include "power/speed_policy.h"
#include "screen/screen_memory.h"

uint16_t gUiMode;
uint8_t* gSavedScreen;
MgBattInfo gStartInfo;
MgBattInfo gInfo;
uint16_t gStartInfoRead;
uint16_t gIndicatorsHidden;

namespace {
enum : uint32_t { SavedScreenSize = ScreenRows * ScreenRowBytes };
bool ClearsScreen(uint16_t mode) { return mode == UiModeRestore || mode == UiModeClear; }
}  // namespace

void mbSaveScreen() {
  gSavedScreen = static_cast<uint8_t*>(DosFarAlloc(SavedScreenSize));
  if (!gSavedScreen) return;
  for (int r = 0; r < ScreenRows; ++r)
    ScreenMove(gSavedScreen + ScreenRowBytes * r, ScreenRow(r), ScreenRowBytes);
}

void mbRestoreScreen() {
  if (!gSavedScreen) return;
  for (int r = 0; r < ScreenRows; ++r)
    ScreenMove(ScreenRow(r), gSavedScreen + ScreenRowBytes * r, ScreenRowBytes);
  DosFarFree(gSavedScreen);
  gSavedScreen = nullptr;
}

void mbClearScreen() {
  for (int r = 0; r < ScreenRows; ++r) ScreenFill(ScreenRow(r), 0, ScreenRowBytes);
}

void mbStartMgBattUI(uint16_t mode, uint16_t keepIndicators) {
  gUiMode = mode;
  mbCheckMachine();
  if (!IsHandheld(gMachineKind)) {
    gMgBattPresent = 0;
    gUiMode = UiModeKeep;
    return;
  }
  if (mode == UiModeRestore) mbSaveScreen();
  uint16_t version = mbFindMgBatt();
  if (version == 0) {
    if (ClearsScreen(mode)) mbClearScreen();
    gMgBattPresent = 0;
  } else {
    gMgBattPresent = 1;
    if (version != 0x0101)
      DosPrintf("MgBatt \x82\xCC version \x82\xAA %d.%d \x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n",
                version >> 8, version & 0xFF);
  }
  if (mblGetInfo(&gStartInfo) != 0) {
    DosPrintf("mbStartMgBattUI() : mblGetInfo() error\n");
    gMgBattPresent = 0;
    return;
  }
  gStartInfoRead = 1;
  std::memcpy(&gInfo, &gStartInfo, sizeof gInfo);
  gInfo.speedSetting = 0;
  if (mblSetCpuSpeed(&gInfo) != 0) {
    DosPrintf("mbStartMgBattUI() : mblSetCpuSpeed() error\n");
    gMgBattPresent = 0;
    return;
  }
  if (keepIndicators == 0) {
    gInfo.indicator1Shown = 0;
    gInfo.indicator2Shown = 0;
    gIndicatorsHidden = gMgBattPresent ? 1 : 0;
    mblSetIndicator(&gInfo);
  }
  mbUpdateSpeedTable();
  mbSetCpuSpeed(0);
  if (ClearsScreen(mode)) mbClearScreen();
}

void mbEndMgBattUI() {
  if (gUiMode == UiModeRestore) mbRestoreScreen();
  if (!gStartInfoRead) return;
  uint16_t shown = gIndicatorsHidden ? mblServiceSetIndicator(&gStartInfo) : mblSetIndicator(&gStartInfo);
  if (shown != 0) DosPrintf("mbEndMgBattUI() : mblSetIndicator() fail\n");
  if (mblSetCpuSpeed(&gStartInfo) != 0) DosPrintf("mbEndMgBattUI() : mblSetCpuSpeed() fail\n");
}
