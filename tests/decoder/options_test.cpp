#include <gtest/gtest.h>

#include "host/host_options.h"

namespace {

using host::Fit;

TEST(DecodeOptions, AreReadBeforeThePicture) {
  struct Case {
    std::vector<std::string> args;
    bool decode;
    Fit fit;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{"pexlo", "x.bmp"}, false, Fit::None, ""},
           {{"pexlo", "--decode", "-s", "*.jpg"}, true, Fit::None, ""},
           {{"pexlo", "--fit", "*.jpg"}, false, Fit::Inside, ""},
           {{"pexlo", "--fit=inside", "*.jpg"}, false, Fit::Inside, ""},
           {{"pexlo", "--decode", "--fit=fill", "*.jpg"}, true, Fit::Fill, ""},
           {{"pexlo", "x.jpg", "--decode"}, false, Fit::None, "pexlo: --decode: options go before the first picture"},
           {{"pexlo", "--fit=stretch", "x.jpg"}, false, Fit::None, "pexlo: bad value for --fit: stretch"},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine(c.args);
    EXPECT_EQ(parsed.error, c.error) << c.args[1];
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.decode, c.decode) << c.args[1];
    EXPECT_EQ(parsed.options.fit, c.fit) << c.args[1];
  }
}

// A tone implies --decode (the background alone, and levels that change
// nothing, as well); each value is held to its range.
TEST(DecodeOptions, ToneSettingsAndTheirRanges) {
  struct Case {
    std::string arg;
    PexloTone tone;
    std::string error;
  };
  auto tone = [](int autoLevels, double gamma, double contrast, double brightness, PexloTone t = PexloNoTone) {
    t.autoLevels = autoLevels, t.gamma = gamma, t.contrast = contrast, t.brightness = brightness;
    return t;
  };
  auto over = [](unsigned char r, unsigned char g, unsigned char b) {
    PexloTone t = PexloNoTone;
    t.background[0] = r, t.background[1] = g, t.background[2] = b;
    return t;
  };
  for (const Case& c : std::vector<Case>{
           {"--tone=auto", tone(1, 1, 0, 0), ""},
           {"--gamma=2.2", tone(0, 2.2, 0, 0), ""},
           {"--gamma=0.1", tone(0, 0.1, 0, 0), ""},
           {"--contrast=-20", tone(0, 1, -20, 0), ""},
           {"--brightness=100", tone(0, 1, 0, 100), ""},
           {"--background=black", over(0, 0, 0), ""},
           {"--background=#1A2b3C", over(0x1A, 0x2B, 0x3C), ""},
           {"--background=#fa0", over(0xFF, 0xAA, 0x00), ""},
           {"--tone=maybe", {}, "pexlo: bad value for --tone: maybe"},
           {"--gamma=0.09", {}, "pexlo: bad value for --gamma: 0.09"},
           {"--gamma=inf", {}, "pexlo: bad value for --gamma: inf"},
           {"--gamma=2x", {}, "pexlo: bad value for --gamma: 2x"},
           {"--gamma=1,5", {}, "pexlo: bad value for --gamma: 1,5"},
           {"--gamma= 2", {}, "pexlo: bad value for --gamma:  2"},
           {"--contrast=20.5", {}, "pexlo: bad value for --contrast: 20.5"},
           {"--brightness=nan", {}, "pexlo: bad value for --brightness: nan"},
           {"--brightness", {}, "pexlo: option --brightness needs a value"},
           {"--background=#12345", {}, "pexlo: bad value for --background: #12345"},
           {"--background=#ggg", {}, "pexlo: bad value for --background: #ggg"},
           {"--background=teal", {}, "pexlo: bad value for --background: teal"},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine({"pexlo", c.arg, "x.jpg"});
    EXPECT_EQ(parsed.error, c.error) << c.arg;
    if (!c.error.empty()) continue;
    const PexloTone& got = parsed.options.tone;
    EXPECT_TRUE(parsed.options.decode) << c.arg;
    EXPECT_EQ(got.autoLevels, c.tone.autoLevels) << c.arg;
    EXPECT_EQ(got.gamma, c.tone.gamma) << c.arg;
    EXPECT_EQ(got.contrast, c.tone.contrast) << c.arg;
    EXPECT_EQ(got.brightness, c.tone.brightness) << c.arg;
    EXPECT_EQ(std::vector<int>(got.background, got.background + 3),
              std::vector<int>(c.tone.background, c.tone.background + 3))
        << c.arg;
  }
  EXPECT_FALSE(host::ParseHostCommandLine({"pexlo", "--tone=none", "x.bmp"}).options.decode);
}

}  // namespace
