/*
 * Keeps the top rows of a tall picture, already converted, in one block held by gPicture.
 * BufferTallPicture must run after the screen has been filled, because it copies the first
 * gShowRows rows from there and converts only the rest from the file. It also lowers biHeight to
 * the number of rows kept.
 */
#include "bmp/tall_picture.h"

#include "driver/program_state.h"
#include "platform/platform.h"
#include "screen/screen_memory.h"

namespace {
constexpr int64_t BufferLimit = 65536;
}

void FreeTallPicture() {
  if (!gProgram.gPicture) return;
  DosFarFree(gProgram.gPicture);
  gProgram.gPicture = nullptr;
}

void CopyScreenToPicture(uint16_t rowBytes) {
  for (int i = 0; i < gProgram.gShowRows; ++i)
    ScreenMove(gProgram.gPicture + i * rowBytes, ScreenRow(i), rowBytes);
}

void BufferTallPicture(FILE* file, RowConverter convertRow) {
  int32_t& height = gProgram.gBmpInfoHeader.biHeight;
  int32_t shown = gProgram.gShowRows;
  if (height <= shown || gProgram.gOptNoZuri) return;
  uint16_t& rowBytes = gProgram.gPictureRowBytes;
  rowBytes = static_cast<uint16_t>((gProgram.gShowCols + 3) / 4);
  bool topDown = gProgram.gTopDown != 0;
  int64_t fileRowBytes = gProgram.gFileRowBytes;
  int64_t start = gProgram.gBmpFileHeader.bfOffBits;
  // At 160 bytes a row, 65536 / 160 keeps 409 rows; a bottom-up picture of 1000 rows then starts
  // 591 file rows later, past its lowest rows.
  if (int64_t{height} * rowBytes >= BufferLimit) {
    auto rows = static_cast<int32_t>(BufferLimit / rowBytes);
    if (!topDown) start += (height - rows) * fileRowBytes;
    height = rows;
  }
  if (topDown) start += shown * fileRowBytes;
  std::fseek(file, static_cast<long>(start), SEEK_SET);
  gProgram.gPicture = static_cast<uint8_t*>(DosFarAlloc(static_cast<uint32_t>(height) * rowBytes));
  if (!gProgram.gPicture) return;
  gProgram.gBuffered = 1;
  CopyScreenToPicture(rowBytes);
  // Bottom-up files give the bottom kept row first; either way buffer row b
  // is dithered as row height - 1 - b + gShowRows.
  for (int32_t c = shown; c < height; ++c) {
    std::fread(gProgram.gRowBuffer, 1, gProgram.gFileRowBytes, file);
    // With 409 rows kept and 240 shown, a bottom-up file fills row 408 first and row 240 last,
    // just below the copied rows.
    int32_t row = topDown ? c : height - 1 - (c - shown);
    int32_t ditherRow = topDown ? height - 1 - c + shown : c;
    convertRow(gProgram.gRowBuffer, gProgram.gPicture + int64_t{row} * rowBytes, gProgram.gShowCols, ditherRow);
  }
}
