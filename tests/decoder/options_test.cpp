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

TEST(DecodeOptions, LimitsAreWholeSecondsAndMegabytes) {
  struct Case {
    std::string arg;
    unsigned seconds, megabytes;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"--decode", 10, 512, ""},
           {"--decode-time=1", 1, 512, ""},
           {"--decode-time=3600", 3600, 512, ""},
           {"--decode-memory=64", 10, 64, ""},
           {"--decode-memory=4096", 10, 4096, ""},
           {"--decode-time=0", 0, 0, "pexlo: bad value for --decode-time: 0"},
           {"--decode-time=1.5", 0, 0, "pexlo: bad value for --decode-time: 1.5"},
           {"--decode-memory=63", 0, 0, "pexlo: bad value for --decode-memory: 63"},
           {"--decode-memory=", 0, 0, "pexlo: bad value for --decode-memory: "},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine({"pexlo", c.arg, "x.jpg"});
    EXPECT_EQ(parsed.error, c.error) << c.arg;
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.decodeSeconds, c.seconds) << c.arg;
    EXPECT_EQ(parsed.options.decodeMegabytes, c.megabytes) << c.arg;
  }
}

}  // namespace
