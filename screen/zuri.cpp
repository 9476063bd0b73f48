/*
 * Keeps the view's top row as an offset into gPicture and copies the whole view again after each
 * move.
 */
#include "screen/zuri.h"

#include "driver/program_state.h"
#include "platform/platform.h"
#include "power/keyboard.h"
#include "screen/screen_memory.h"

void ShowPictureAt(int32_t offset) {
  uint16_t rowBytes = gProgram.gPictureRowBytes;
  // Widened to 64 bits so that a row number times the row size cannot overflow.
  for (int i = 0; i < gProgram.gShowRows; ++i)
    ScreenMove(ScreenRow(i), gProgram.gPicture + static_cast<int64_t>(offset + i) * rowBytes, rowBytes);
}

uint16_t ZuriScroll() {
  int32_t offset = 0;
  if (gProgram.gDebug) DosPrintf("ZuriFlag on\n");
  uint16_t key = mbGetKey();
  // Esc and space are matched by character alone, whatever their scan code; arrows have character
  // 0 and need the whole word.
  while ((key & 0xFF) != KeyCharEsc && (key & 0xFF) != KeyCharSpace) {
    if (key == KeyUp) {
      if (offset > 0) {
        offset -= ZuriStep;
        if (offset < 0) offset = 0;
        ShowPictureAt(offset);
      }
    } else if (key == KeyDown) {
      if (offset + gProgram.gShowRows + ZuriStep < gProgram.gBmpInfoHeader.biHeight) {
        offset += ZuriStep;
        ShowPictureAt(offset);
      }
    }
    key = mbGetKey();
  }
  // Drops keys still queued, so they don't reach the next reader.
  mbFlushKeys();
  return key;
}
