#include "driver/program_state.h"

#include <cstring>

#include "bmp/bmp_loader.h"
#include "bmp/row_converters.h"
#include "bmp/tall_picture.h"
#include "driver/options.h"
#include "power/battery_ui.h"
#include "power/machine_check.h"
#include "power/mgbatt.h"
#include "power/speed_policy.h"

namespace {

template <typename T>
void Clear(T& variable) {
  std::memset(&variable, 0, sizeof variable);
}

}  // namespace

void ResetProgramState() {
  gOptBoost = gDebug = gOptWaitKey = gOptSaveMgg = gOptWallpaper = gOptNoZuri = 0;
  Clear(gBmpFileHeader);
  Clear(gBmpInfoHeader);
  gTopDown = 0;
  gRowBuffer = nullptr;
  gFileRowBytes = 0;
  gShowRows = gShowCols = 0;
  Clear(gPaletteGrey);
  gPicture = nullptr;
  gPictureRowBytes = gBuffered = 0;
  gMachineKind = 0;
  Clear(gMgBattEntry);
  gMgBattPresent = 0;
  gWorkSpeed = gWaitSpeed = gSpeedPairSet = 0;
  gUiMode = 0;
  gSavedScreen = nullptr;
  Clear(gStartInfo);
  Clear(gInfo);
  gStartInfoRead = gIndicatorsHidden = 0;
}
