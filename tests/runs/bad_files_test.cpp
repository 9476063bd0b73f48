#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/run_pexlo.h"

namespace {

using namespace testing_support;

struct BadFile {
  std::string name;
  std::string expected;
};

std::vector<BadFile> BadFiles() {
  std::vector<BadFile> files;
  std::ifstream in(std::string(PEXLO_SOURCE_DIR) + "/tests/bad/expected.txt");
  for (std::string line; std::getline(in, line);) {
    size_t tab = line.find('\t');
    std::string text;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line.compare(i, 2, "\\n") == 0) {
        text += '\n';
        ++i;
      } else {
        text += line[i];
      }
    }
    files.push_back({line.substr(0, tab), text});
  }
  return files;
}

std::vector<uint8_t> Bytes(const std::string& name) {
  std::ifstream in(std::string(PEXLO_SOURCE_DIR) + "/tests/bad/" + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each crafted file through the real program: the exact message or refusal;
// on standard error only the host's one line for a file the program does not
// show (no sanitizer report, no crash), and the status that says so. Whether
// the program showed it is read from what it did: a BMP picture shown is
// saved, an MGG file refused is said to be none.
TEST(BadFiles, EachGetsItsMessageAndNothingBreaks) {
  std::vector<BadFile> files = BadFiles();
  ASSERT_GT(files.size(), 90u);
  for (const BadFile& file : files) {
    TempDrive drive;
    drive.write(file.name, Bytes(file.name));
    bool shown = EndsWith(file.name, ".MGG")
                     ? file.expected.find("isn't MGG format") == std::string::npos
                     : (RunPexlo(drive, {"-s", file.name}), drive.exists(file.name.substr(0, file.name.find('.')) + ".MGG"));
    for (const char* save : {"-d", "-s"}) {
      RunResult run = RunPexlo(drive, {"-d", save, "-r", file.name});
      EXPECT_EQ(run.status, shown ? 0 : 1) << file.name;
      if (shown) {
        EXPECT_EQ(run.err, "") << file.name;
      } else {
        std::string line = "pexlo: " + (drive.path() / file.name).string() + ": ";
        EXPECT_EQ(run.err.rfind(line, 0), 0u) << file.name << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << file.name << ": " << run.err;
      }
      std::string out = run.out;
      // A name that is no 8.3 name reaches the program as its alias.
      std::string given = file.name == "ROWS65535.MGG" ? "ROWS65~1.MGG" : file.name;
      size_t saved = out.find("Save To MGG file mode\n");
      if (saved != std::string::npos) out.erase(saved, out.find("OutFile = ", saved) - saved + 10 + file.name.size() + 1);
      EXPECT_EQ(out, "infile=" + given + "\nFileName=" + given + "\n" + file.expected) << file.name << " " << save;
    }
  }
}

}  // namespace
