/*
 * Parses argument lists with host::ParseHostCommandLine and checks the result against tables of
 * cases. A case with an error text is compared on that text alone, word for word, and the loop
 * moves on before the options are looked at. A case with an empty text must parse without error
 * and also give the options listed. The argument under test goes into each failure message, since
 * the loops keep going after a mismatch.
 */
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
  // Two rows turn on order. In "x.jpg --decode" the option comes after the first picture and is
  // refused. In "--no-decode --decode" the later one wins, and the --tone=none after them asks for
  // no tone, so it does not clash with --no-decode as --gamma=2 does.
  for (const Case& c : std::vector<Case>{
           {{"pexlo", "x.bmp"}, false, Fit::None, ""},
           {{"pexlo", "--decode", "-s", "*.jpg"}, true, Fit::None, ""},
           {{"pexlo", "--fit", "*.jpg"}, false, Fit::Inside, ""},
           {{"pexlo", "--fit=inside", "*.jpg"}, false, Fit::Inside, ""},
           {{"pexlo", "--decode", "--fit=fill", "*.jpg"}, true, Fit::Fill, ""},
           {{"pexlo", "x.jpg", "--decode"}, false, Fit::None, "pexlo: --decode: options go before the first picture"},
           {{"pexlo", "--fit=stretch", "x.jpg"}, false, Fit::None, "pexlo: bad value for --fit: stretch (inside or fill)"},
           {{"pexlo", "--no-decode", "--fit", "x.jpg"}, false, Fit::None,
            "pexlo: --no-decode and --fit cannot go together: --fit makes every picture"},
           {{"pexlo", "--gamma=2", "--no-decode", "x.jpg"}, false, Fit::None,
            "pexlo: --no-decode and a tone cannot go together: a tone applies to decoded pictures"},
           {{"pexlo", "--no-decode", "--decode", "--tone=none", "x.jpg"}, true, Fit::None, ""},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine(c.args);
    // Index 1 is there in every row: each has the program name and at least one argument after it.
    EXPECT_EQ(parsed.error, c.error) << c.args[1];
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.decode, c.decode) << c.args[1];
    EXPECT_EQ(parsed.options.fit, c.fit) << c.args[1];
  }
}

TEST(DecodeOptions, LimitsAreWholeSecondsAndMegabytes) {
  struct Case {
    std::string arg;
    // Left at 0 in the rows that expect an error, where they are not compared.
    unsigned seconds, megabytes;
    std::string error;
  };
  // The bare --decode row pins the defaults, 10 seconds and 512 megabytes. The rows that set one
  // limit also show that the other keeps its default: --decode-memory=64 still gives 10 seconds.
  // An empty value is quoted as it came, hence the two spaces in the last message.
  for (const Case& c : std::vector<Case>{
           {"--decode", 10, 512, ""},
           {"--decode-time=1", 1, 512, ""},
           {"--decode-time=3600", 3600, 512, ""},
           {"--decode-memory=64", 10, 64, ""},
           {"--decode-memory=4096", 10, 4096, ""},
           {"--decode-time=0", 0, 0, "pexlo: bad value for --decode-time: 0 (a whole number from 1 to 3600)"},
           {"--decode-time=1.5", 0, 0, "pexlo: bad value for --decode-time: 1.5 (a whole number from 1 to 3600)"},
           {"--decode-memory=63", 0, 0, "pexlo: bad value for --decode-memory: 63 (a whole number from 64 to 1048576)"},
           {"--decode-memory=", 0, 0, "pexlo: bad value for --decode-memory:  (a whole number from 64 to 1048576)"},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine({"pexlo", c.arg, "x.jpg"});
    EXPECT_EQ(parsed.error, c.error) << c.arg;
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.decodeSeconds, c.seconds) << c.arg;
    EXPECT_EQ(parsed.options.decodeMegabytes, c.megabytes) << c.arg;
  }
}

// A tone leaves what is decoded as it was (it applies to the pictures that
// are); each value is held to its range.
TEST(DecodeOptions, ToneSettingsAndTheirRanges) {
  struct Case {
    std::string arg;
    PexloTone tone;
    std::string error;
  };
  // The tone is taken by value and starts from PexloNoTone, so the background keeps its default
  // and is compared in these rows too.
  auto tone = [](int autoLevels, double gamma, double contrast, double brightness, PexloTone t = PexloNoTone) {
    t.autoLevels = autoLevels, t.gamma = gamma, t.contrast = contrast, t.brightness = brightness;
    return t;
  };
  // The reverse of the helper above: only the background changes, and the levels, gamma, contrast
  // and brightness must stay neutral.
  auto over = [](unsigned char r, unsigned char g, unsigned char b) {
    PexloTone t = PexloNoTone;
    t.background[0] = r, t.background[1] = g, t.background[2] = b;
    return t;
  };
  // A three-digit colour doubles each digit, so #fa0 is FF, AA, 00. The refused numbers each stand
  // for a way past a careless parser: 2x has a tail, 1,5 a decimal comma, " 2" a leading space,
  // and nan compares false with both bounds, so a test for too low or too high alone would let it
  // in.
  for (const Case& c : std::vector<Case>{
           {"--tone=auto", tone(1, 1, 0, 0), ""},
           {"--gamma=2.2", tone(0, 2.2, 0, 0), ""},
           {"--gamma=0.1", tone(0, 0.1, 0, 0), ""},
           {"--contrast=-20", tone(0, 1, -20, 0), ""},
           {"--brightness=100", tone(0, 1, 0, 100), ""},
           {"--background=black", over(0, 0, 0), ""},
           {"--background=#1A2b3C", over(0x1A, 0x2B, 0x3C), ""},
           {"--background=#fa0", over(0xFF, 0xAA, 0x00), ""},
           {"--tone=maybe", {}, "pexlo: bad value for --tone: maybe (auto or none)"},
           {"--gamma=0.09", {}, "pexlo: bad value for --gamma: 0.09 (a number from 0.1 to 10)"},
           {"--gamma=inf", {}, "pexlo: bad value for --gamma: inf (a number from 0.1 to 10)"},
           {"--gamma=2x", {}, "pexlo: bad value for --gamma: 2x (a number from 0.1 to 10)"},
           {"--gamma=1,5", {}, "pexlo: bad value for --gamma: 1,5 (a number from 0.1 to 10)"},
           {"--gamma= 2", {}, "pexlo: bad value for --gamma:  2 (a number from 0.1 to 10)"},
           {"--contrast=20.5", {}, "pexlo: bad value for --contrast: 20.5 (a number from -20 to 20)"},
           {"--brightness=nan", {}, "pexlo: bad value for --brightness: nan (a number from -100 to 100)"},
           {"--brightness", {}, "pexlo: option --brightness needs a value (a number from -100 to 100)"},
           {"--background=#12345", {}, "pexlo: bad value for --background: #12345 (white, black, grey, #RRGGBB or #RGB)"},
           {"--background=#ggg", {}, "pexlo: bad value for --background: #ggg (white, black, grey, #RRGGBB or #RGB)"},
           {"--background=teal", {}, "pexlo: bad value for --background: teal (white, black, grey, #RRGGBB or #RGB)"},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine({"pexlo", c.arg, "x.jpg"});
    EXPECT_EQ(parsed.error, c.error) << c.arg;
    if (!c.error.empty()) continue;
    const PexloTone& got = parsed.options.tone;
    // A tone by itself must not switch decoding on.
    EXPECT_FALSE(parsed.options.decode) << c.arg;
    EXPECT_EQ(got.autoLevels, c.tone.autoLevels) << c.arg;
    // Exact equality is meant: the text 2.2 has to be read as the same double as the literal 2.2
    // in the table.
    EXPECT_EQ(got.gamma, c.tone.gamma) << c.arg;
    EXPECT_EQ(got.contrast, c.tone.contrast) << c.arg;
    EXPECT_EQ(got.brightness, c.tone.brightness) << c.arg;
    // The arrays are copied into vectors because == on arrays compares addresses; as int the
    // channels are also printed as numbers when they differ.
    EXPECT_EQ(std::vector<int>(got.background, got.background + 3),
              std::vector<int>(c.tone.background, c.tone.background + 3))
        << c.arg;
  }
  EXPECT_FALSE(host::ParseHostCommandLine({"pexlo", "--tone=none", "x.bmp"}).options.decode);
}

}  // namespace
