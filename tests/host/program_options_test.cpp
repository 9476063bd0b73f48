// The host asks one place which of the program's options a command line
// gives, and reads them as the program does: the first letter after "-", in
// either case, of each argument before the first picture.
#include <gtest/gtest.h>

#include "host/host_options.h"

namespace {

TEST(ProgramOptions, ReadAsTheProgramReadsThem) {
  struct Case {
    std::vector<std::string> args;
    char letter;
    bool given;
  };
  for (const Case& c : std::vector<Case>{{{"pexlo", "-s", "A.BMP"}, 's', true},
                                         {{"pexlo", "-S", "A.BMP"}, 's', true},
                                         {{"pexlo", "-save", "A.BMP"}, 's', true},
                                         {{"pexlo", "-k", "-r", "A.BMP"}, 'r', true},
                                         {{"pexlo", "--quiet", "-w", "A.BMP"}, 'w', true},
                                         {{"pexlo", "-", "A.BMP"}, 's', false},
                                         {{"pexlo", "A.BMP", "B.BMP"}, 's', false},
                                         {{"pexlo", "--", "-sk", "A.BMP"}, 's', true},
                                         {{"pexlo", "-k", "A.BMP"}, 's', false}}) {
    host::ParsedCommandLine parsed = host::ParseHostCommandLine(c.args);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(host::HasProgramOption(parsed.options, c.letter), c.given) << c.args[1] << " " << c.letter;
  }
}

}  // namespace
