#include "bmp/tall_picture.h"

#include "bmp/bmp_loader.h"
#include "driver/options.h"
#include "platform/platform.h"
#include "screen/screen_memory.h"

uint8_t* gPicture;
uint16_t gPictureRowBytes;
uint16_t gBuffered;

namespace {
constexpr int64_t BufferLimit = 65536;
}

void FreeTallPicture() {
  if (!gPicture) return;
  DosFarFree(gPicture);
  gPicture = nullptr;
}

void CopyScreenToPicture(uint16_t rowBytes) {
  for (int i = 0; i < gShowRows; ++i) ScreenMove(gPicture + i * rowBytes, ScreenRow(i), rowBytes);
}

void BufferTallPicture(FILE* file, RowConverter convertRow) {
  int32_t& height = gBmpInfoHeader.biHeight;
  if (height <= gShowRows || gOptNoZuri) return;
  gPictureRowBytes = static_cast<uint16_t>((gShowCols + 3) / 4);
  int64_t start = gBmpFileHeader.bfOffBits;
  if (static_cast<int64_t>(height) * gPictureRowBytes >= BufferLimit) {
    auto rows = static_cast<int32_t>(BufferLimit / gPictureRowBytes);
    if (!gTopDown) start += static_cast<int64_t>(height - rows) * gFileRowBytes;
    height = rows;
  }
  if (gTopDown) start += static_cast<int64_t>(gShowRows) * gFileRowBytes;
  std::fseek(file, static_cast<long>(start), SEEK_SET);
  gPicture = static_cast<uint8_t*>(DosFarAlloc(static_cast<uint32_t>(height) * gPictureRowBytes));
  if (!gPicture) return;
  gBuffered = 1;
  CopyScreenToPicture(gPictureRowBytes);
  // Bottom-up files give the bottom kept row first; either way buffer row b
  // is dithered as row height - 1 - b + gShowRows.
  for (int32_t c = gShowRows; c < height; ++c) {
    std::fread(gRowBuffer, 1, gFileRowBytes, file);
    int32_t row = gTopDown ? c : height - 1 - (c - gShowRows);
    int32_t ditherRow = gTopDown ? height - 1 - c + gShowRows : c;
    convertRow(gRowBuffer, gPicture + static_cast<int64_t>(row) * gPictureRowBytes, ditherRow);
  }
}
