// The BMP loader: reads and checks the two headers, sets the picture
// geometry, converts the picture onto the screen, presents and saves it.
#pragma once

// Shows one BMP file; 0 when Esc ended zuri scrolling, else 1.
int ShowBmp(const char* path);
