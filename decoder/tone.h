// The tone of a made picture: what its levels become before the program sees
// it, and what its transparency lies on.
//
// Lightness is the handheld's own, (2 red + 3 green + 2 blue) / 7, from 0 to
// 255. The steps map a level x (0 to 255), one after the other:
//  1. auto levels: the picture's 0.5th percentile of lightness becomes 0 and
//     its 99.5th 255, along a straight line; a picture whose two lie within
//     one level of each other is left as it is;
//  2. gamma G: 255 (x / 255)^(1 / G); above 1 the middle greys lighten;
//  3. contrast C: sigmoidal about the middle grey, of strength |C|: with
//     u = x / 255 and s(t) = 1 / (1 + e^-t), C > 0 gives
//     255 (s(C (u - 1/2)) - s(-C/2)) / (s(C/2) - s(-C/2)), steeper in the
//     middle and flatter at the ends; C < 0 its inverse, the contrast lowered;
//  4. brightness B: B % of the range added, 2.55 B.
// The result, rounded and held within 0 to 255, makes one table that every
// channel of every pixel goes through, so that colours keep their hue.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "decoder/decoder_api.h"

namespace decoder {

// Whether the tone changes levels at all (its background aside).
bool ChangesLevels(const PexloTone& tone);

using ToneTable = std::array<uint8_t, 256>;

// The table of a picture whose percentiles of lightness are low and high
// (taken only with auto levels).
ToneTable TableOf(const PexloTone& tone, double low, double high);

// 8-bit pixels of three channels, in either order (lightness weighs red and
// blue alike), width of them in each of height rows of stride bytes.
struct Pixels {
  uint8_t* first;
  int width;
  int height;
  size_t stride;
};

// The 0.5th and 99.5th percentiles of the pixels' lightness.
std::pair<double, double> LightnessRange(const Pixels& pixels);

// Every channel of the pixels through the tone's table, in place.
void ApplyTone(const PexloTone& tone, const Pixels& pixels);

// What transparency lies on, for a picture of `bands` colour bands whose
// channels reach `most`: the tone's colour for RGB, its lightness for grey,
// white when there is no tone and for any other kind.
std::vector<double> BackgroundOf(const PexloTone* tone, int bands, double most);

}  // namespace decoder
