/*
 * Runs one session. Options are read first because the battery UI start needs their mode; pictures
 * are shown only when gMachineKind passes IsHandheld, and the battery UI ends after them.
 */
#include "driver/main_entry.h"

#include "driver/options.h"
#include "driver/program_state.h"
#include "driver/view_files.h"
#include "platform/platform.h"
#include "power/battery_ui.h"
#include "power/machine_check.h"

int PexloMain(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return 0;
  }
  uint16_t uiMode = UiModeRestore;
  const char* picture = ReadOptions(argc, argv, &uiMode);
  mbStartMgBattUI(uiMode, 0);
  if (IsHandheld(gProgram.gMachineKind)) {
    ViewFiles(picture);
    mbEndMgBattUI();
    return 0;
  }
  DosPrintf("%s works only under the NEC MobileGear DOS environment.\n", argv[0]);
  return 0;
}
