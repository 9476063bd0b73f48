/*
 * Changes pixel levels through a 256-entry table instead of computing each pixel. ApplyTone takes
 * the percentiles from LightnessRange when auto levels are on, has TableOf run Level once for each
 * possible byte, and then replaces the bytes in place. BackgroundOf stands apart and only turns a
 * background colour into channel values.
 */
#include "decoder/tone.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace decoder {

namespace {

constexpr double LowShare = 0.005, HighShare = 0.995;
constexpr int MostWeighted = 7 * 255;  // 2 red + 3 green + 2 blue

double Sigmoid(double t) { return 1 / (1 + std::exp(-t)); }

// Step 3 on u from 0 to 1.
double Contrast(double u, double c) {
  // c must not be 0, since strength divides and low would equal high; Level tests for that. For
  // negative c, u = 0 gives v = low, whose log-odds are -strength / 2, so the result is 0 again.
  double strength = std::fabs(c);
  double low = Sigmoid(-strength / 2), high = Sigmoid(strength / 2);
  if (c > 0) return (Sigmoid(strength * (u - 0.5)) - low) / (high - low);
  double v = low + u * (high - low);
  return 0.5 + std::log(v / (1 - v)) / strength;
}

double Level(const PexloTone& tone, double x, double low, double high) {
  // With low 55 and high 205, x = 130 becomes 75 * 255 / 150 = 127.5. The gap of at least 1 also
  // rules out a division by zero.
  if (tone.autoLevels && high - low >= 1) x = (x - low) * 255 / (high - low);
  // The stretch can leave 0 to 255, and pow of a negative base with a fractional exponent gives no
  // number.
  x = std::clamp(x, 0.0, 255.0);
  if (tone.gamma != 1) x = 255 * std::pow(x / 255, 1 / tone.gamma);
  if (tone.contrast != 0) x = 255 * Contrast(x / 255, tone.contrast);
  return x + 2.55 * tone.brightness;
}

}  // namespace

bool ChangesLevels(const PexloTone& tone) { return PexloToneChangesLevels(&tone) != 0; }

ToneTable TableOf(const PexloTone& tone, double low, double high) {
  ToneTable table;
  // Brightness can push a level outside a byte, so the clamp must come before the cast, which
  // would wrap.
  for (int x = 0; x < 256; ++x)
    table[x] = static_cast<uint8_t>(std::clamp(std::lround(Level(tone, x, low, high)), 0L, 255L));
  return table;
}

std::pair<double, double> LightnessRange(const Pixels& pixels) {
  // Four counts, each of every fourth pixel, so that neighbours of one level
  // do not wait on one count; summed at the end.
  constexpr int Bins = MostWeighted + 1;
  // Counts are kept by whole weighted sum, 0 to 1785, and divided by 7 only once a percentile is
  // found.
  std::vector<uint32_t> counts(4 * Bins);
  auto sum = [](const uint8_t* p) { return 2 * p[0] + 3 * p[1] + 2 * p[2]; };
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* p = pixels.first + pixels.stride * y;
    int x = 0;
    for (; x + 4 <= pixels.width; x += 4, p += 12) {
      ++counts[sum(p)];
      ++counts[Bins + sum(p + 3)];
      ++counts[2 * Bins + sum(p + 6)];
      ++counts[3 * Bins + sum(p + 9)];
    }
    for (; x < pixels.width; ++x, p += 3) ++counts[sum(p)];
  }
  const double total = static_cast<double>(pixels.width) * pixels.height;
  // The least weighted sum that at least `share` of the pixels reach.
  auto percentile = [&](double share) {
    uint64_t below = 0;
    for (int s = 0; s <= MostWeighted; ++s) {
      below += uint64_t{counts[s]} + counts[Bins + s] + counts[2 * Bins + s] + counts[3 * Bins + s];
      // Of 1000 pixels, the low share is reached at the 5th counted from the dark end, the high
      // one at the 995th.
      if (below >= share * total) return s / 7.0;
    }
    return 255.0;
  };
  return {percentile(LowShare), percentile(HighShare)};
}

void ApplyTone(const PexloTone& tone, const Pixels& pixels) {
  if (!ChangesLevels(tone) || pixels.width <= 0 || pixels.height <= 0) return;
  auto [low, high] = tone.autoLevels ? LightnessRange(pixels) : std::pair{0.0, 255.0};
  const ToneTable table = TableOf(tone, low, high);
  // Only the pixels' own bytes are changed; padding up to the stride stays as it was.
  const size_t bytes = static_cast<size_t>(pixels.width) * 3;
  for (int y = 0; y < pixels.height; ++y) {
    uint8_t* row = pixels.first + pixels.stride * y;
    size_t i = 0;
    // Eight bytes a word, each looked up from a register: no store can
    // change what the next lookup reads.
    for (; i + 8 <= bytes; i += 8) {
      uint64_t in, out = 0;
      std::memcpy(&in, row + i, 8);
      // Each byte goes back to the position it came from, so the machine's byte order does not
      // matter.
      for (int k = 0; k < 8; ++k) out |= uint64_t{table[(in >> (8 * k)) & 0xFF]} << (8 * k);
      std::memcpy(row + i, &out, 8);
    }
    for (; i < bytes; ++i) row[i] = table[row[i]];
  }
}

std::vector<double> BackgroundOf(const PexloTone* tone, int bands, double most) {
  static constexpr PexloTone none = PexloNoTone;
  const unsigned char* rgb = (tone ? *tone : none).background;
  if (bands == 3) return {rgb[0] * most / 255, rgb[1] * most / 255, rgb[2] * most / 255};
  // Background 70, 140, 210 has lightness 980 / 7 = 140, which becomes 35980 when most is 65535.
  if (bands == 1) return {(2 * rgb[0] + 3 * rgb[1] + 2 * rgb[2]) / 7.0 * most / 255};
  return std::vector<double>(std::max(bands, 0), most);
}

}  // namespace decoder
