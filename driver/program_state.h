// The program's state: every program-wide variable, as a member of one
// record that the subsystems read and set by the member's name. A newly
// loaded program has every member zero, null and empty, as the loader leaves
// static storage; ResetProgramState puts the record back to that state.
#pragma once

#include <cstdint>
#include <type_traits>

#include "bmp/bmp_rule.h"
#include "power/mgbatt.h"

struct ProgramState {
  // The option flags, 0 off and 1 on; only the option reading sets them.
  uint16_t gOptBoost;
  uint16_t gDebug;
  uint16_t gOptWaitKey;
  uint16_t gOptSaveMgg;
  uint16_t gOptWallpaper;
  uint16_t gOptNoZuri;

  // The picture's headers as read and its geometry, set by the BMP loader.
  BmpFileHeader gBmpFileHeader;
  BmpInfoHeader gBmpInfoHeader;  // biHeight made positive for a top-down picture
  uint16_t gTopDown;             // 1 when the file stores its top row first
  uint8_t* gRowBuffer;           // one file row, from the near heap
  uint16_t gFileRowBytes;
  int16_t gShowRows;
  int16_t gShowCols;
  // The grey level of each palette entry of a 4- or 8-bit picture.
  uint8_t gPaletteGrey[256];

  // The tall picture buffer: null, or a block of the picture's top rows.
  uint8_t* gPicture;
  uint16_t gPictureRowBytes;
  uint16_t gBuffered;  // 1 once the buffer holds the picture

  // Machine detection and the battery service.
  uint16_t gMachineKind;
  FarPtr gMgBattEntry;
  uint16_t gMgBattPresent;

  // The CPU speed policy's pair. gSpeedPairSet is non-zero once the pair is
  // computed: a battery UI start that stopped early never computes it, and
  // the run then sets no CPU speed at all.
  uint16_t gWorkSpeed;
  uint16_t gWaitSpeed;
  uint16_t gSpeedPairSet;

  // The battery UI. gStartInfo is handed back at the end only once the start
  // has read it (gStartInfoRead); gIndicatorsHidden is non-zero when the
  // start hid the indicators through the battery service, which then gets
  // them back at the end even if the ports took over since.
  uint16_t gUiMode;
  uint8_t* gSavedScreen;
  MgBattInfo gStartInfo;
  MgBattInfo gInfo;
  uint16_t gStartInfoRead;
  uint16_t gIndicatorsHidden;
};
static_assert(std::is_trivially_copyable_v<ProgramState>, "one assignment sets it whole");

extern ProgramState gProgram;

// Every program-wide variable back to a newly loaded program's value.
void ResetProgramState();
