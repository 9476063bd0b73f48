#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decoder/tone.h"

namespace {

using decoder::TableOf;

PexloTone Tone(int autoLevels, double gamma, double contrast, double brightness) {
  PexloTone tone = PexloNoTone;
  tone.autoLevels = autoLevels;
  tone.gamma = gamma;
  tone.contrast = contrast;
  tone.brightness = brightness;
  return tone;
}

// Each step at the levels that tell it: the stretch puts the percentiles at
// the ends; gamma bends the middle; contrast keeps the ends and the middle
// and steepens or flattens between; brightness shifts, held within 0 to 255.
TEST(Tone, EachStepMapsTheLevelsAsDefined) {
  struct Row {
    const char* what;
    PexloTone tone;
    std::vector<std::pair<int, int>> levels;  // in, out
  } rows[] = {
      {"none", PexloNoTone, {{0, 0}, {1, 1}, {100, 100}, {254, 254}, {255, 255}}},
      {"auto 85-170", Tone(1, 1, 0, 0), {{0, 0}, {85, 0}, {128, 129}, {170, 255}, {200, 255}}},
      {"gamma 2", Tone(0, 2, 0, 0), {{0, 0}, {64, 128}, {255, 255}}},
      {"gamma 0.5", Tone(0, 0.5, 0, 0), {{0, 0}, {128, 64}, {255, 255}}},
      {"contrast 10", Tone(0, 1, 10, 0), {{0, 0}, {64, 18}, {128, 129}, {192, 238}, {255, 255}}},
      {"contrast -10", Tone(0, 1, -10, 0), {{0, 0}, {18, 64}, {128, 128}, {238, 193}, {255, 255}}},
      {"brightness 20", Tone(0, 1, 0, 20), {{0, 51}, {100, 151}, {204, 255}, {255, 255}}},
      {"brightness -100", Tone(0, 1, 0, -100), {{0, 0}, {255, 0}}},
      {"auto, then gamma 2", Tone(1, 2, 0, 0), {{85, 0}, {106, 128}, {170, 255}}},
  };
  for (const Row& row : rows) {
    decoder::ToneTable table = TableOf(row.tone, 85, 170);
    for (auto [in, out] : row.levels) EXPECT_NEAR(table[in], out, 1) << row.what << " at " << in;
  }
  // A table never falls as the level rises.
  for (const Row& row : rows) {
    decoder::ToneTable table = TableOf(row.tone, 85, 170);
    for (int x = 1; x < 256; ++x) EXPECT_LE(table[x - 1], table[x]) << row.what << " at " << x;
  }
}

// Where the steeper contrast leaves levels apart, the flatter one of the
// same strength brings them back.
TEST(Tone, ContrastBelowZeroUndoesContrastAbove) {
  for (double c : {1.0, 5.0}) {
    decoder::ToneTable up = TableOf(Tone(0, 1, c, 0), 0, 255), down = TableOf(Tone(0, 1, -c, 0), 0, 255);
    for (int x = 0; x < 256; ++x) EXPECT_NEAR(down[up[x]], x, 1) << c << " at " << x;
  }
}

struct Rows {
  int width, height;
  size_t stride;
  std::vector<uint8_t> bytes;
  Rows(int w, int h, size_t s, uint8_t fill) : width(w), height(h), stride(s), bytes(s * h, fill) {}
  decoder::Pixels pixels() { return {bytes.data(), width, height, stride}; }
  uint8_t* at(int x, int y) { return bytes.data() + stride * y + 3 * x; }
};

// The percentiles are of the handheld's lightness, 2 : 3 : 2; the padding
// of each row is left as it is; a flat picture is not stretched.
TEST(Tone, AutoLevelsFromTheLightnessPercentiles) {
  Rows rows(100, 10, 304, 0xEE);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x) {
      uint8_t* p = rows.at(x, y);
      uint8_t v = static_cast<uint8_t>(100 + (y * 100 + x) % 50);  // 100 to 149, 20 pixels each
      p[0] = p[2] = v;
      p[1] = v;
    }
  rows.at(0, 0)[1] = 0;  // one dark outlier of a thousand, below the 0.5th percentile
  rows.at(1, 0)[0] = rows.at(1, 0)[1] = rows.at(1, 0)[2] = 255;
  auto [low, high] = decoder::LightnessRange(rows.pixels());
  EXPECT_NEAR(low, 100, 0.5);
  EXPECT_NEAR(high, 149, 0.5);
  decoder::ApplyTone(Tone(1, 1, 0, 0), rows.pixels());
  EXPECT_EQ(rows.at(50, 0)[0], 0);    // level 100, the lowest but for the outlier
  EXPECT_EQ(rows.at(75, 0)[0], 130);  // level 125
  EXPECT_EQ(rows.at(49, 9)[0], 255);  // level 149
  for (int y = 0; y < 10; ++y)
    for (size_t i = 300; i < 304; ++i) EXPECT_EQ(rows.bytes[rows.stride * y + i], 0xEE);

  Rows flat(8, 8, 24, 77);
  decoder::ApplyTone(Tone(1, 1, 0, 0), flat.pixels());
  EXPECT_EQ(flat.bytes, std::vector<uint8_t>(24 * 8, 77));
}

// White under transparency unless the tone says otherwise: the colour for
// RGB, its lightness for grey, at the picture's depth.
TEST(Tone, BackgroundOfEachKindOfPicture) {
  PexloTone red = PexloNoTone;
  red.background[0] = 255, red.background[1] = 0, red.background[2] = 0;
  EXPECT_EQ(decoder::BackgroundOf(nullptr, 3, 255), (std::vector<double>{255, 255, 255}));
  EXPECT_EQ(decoder::BackgroundOf(nullptr, 1, 65535), (std::vector<double>{65535}));
  EXPECT_EQ(decoder::BackgroundOf(&red, 3, 65535), (std::vector<double>{65535, 0, 0}));
  EXPECT_NEAR(decoder::BackgroundOf(&red, 1, 255)[0], 255 * 2 / 7.0, 1e-9);
  EXPECT_EQ(decoder::BackgroundOf(&red, 4, 255), (std::vector<double>(4, 255)));
}

}  // namespace
