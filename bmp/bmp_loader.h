// The BMP loader: reads and checks the two headers, sets the picture
// geometry, converts the picture onto the screen, presents and saves it.
#pragma once

#include <cstdint>

struct BmpFileHeader {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
};

struct BmpInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // rows; made positive for a top-down picture (gTopDown)
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

extern BmpFileHeader gBmpFileHeader;
extern BmpInfoHeader gBmpInfoHeader;
extern uint16_t gTopDown;  // 1 when the file stores its top row first

extern uint8_t* gRowBuffer;
extern uint16_t gFileRowBytes;
extern int16_t gShowRows;
extern int16_t gShowCols;

// Shows one BMP file; 0 when Esc ended zuri scrolling, else 1.
int ShowBmp(const char* path);
