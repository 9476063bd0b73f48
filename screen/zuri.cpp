#include "screen/zuri.h"

#include "bmp/bmp_loader.h"
#include "bmp/tall_picture.h"
#include "driver/options.h"
#include "platform/platform.h"
#include "power/keyboard.h"
#include "screen/screen_memory.h"

void ShowPictureAt(int32_t offset) {
  for (int i = 0; i < gShowRows; ++i)
    ScreenMove(ScreenRow(i), gPicture + static_cast<int64_t>(offset + i) * gPictureRowBytes, gPictureRowBytes);
}

uint16_t ZuriScroll() {
  int32_t offset = 0;
  if (gDebug) DosPrintf("ZuriFlag on\n");
  uint16_t key = mbGetKey();
  while ((key & 0xFF) != KeyCharEsc && (key & 0xFF) != KeyCharSpace) {
    if (key == KeyUp) {
      if (offset > 0) {
        offset -= ZuriStep;
        if (offset < 0) offset = 0;
        ShowPictureAt(offset);
      }
    } else if (key == KeyDown) {
      if (offset + gShowRows + ZuriStep < gBmpInfoHeader.biHeight) {
        offset += ZuriStep;
        ShowPictureAt(offset);
      }
    }
    key = mbGetKey();
  }
  mbFlushKeys();
  return key;
}
