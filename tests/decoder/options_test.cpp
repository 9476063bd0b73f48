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
           {{"pexlo", "--fit=stretch", "x.jpg"}, false, Fit::None, "pexlo: bad value for --fit: stretch (inside or fill)"},
           {{"pexlo", "--no-decode", "--fit", "x.jpg"}, false, Fit::None,
            "pexlo: --no-decode and --fit cannot go together: --fit makes every picture"},
       }) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine(c.args);
    EXPECT_EQ(parsed.error, c.error) << c.args[1];
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.decode, c.decode) << c.args[1];
    EXPECT_EQ(parsed.options.fit, c.fit) << c.args[1];
  }
}

}  // namespace
