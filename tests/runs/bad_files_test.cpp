#include <gtest/gtest.h>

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

// Each crafted file through the real program: the exact message or refusal,
// and nothing on standard error (no sanitizer report, no crash).
TEST(BadFiles, EachGetsItsMessageAndNothingBreaks) {
  std::vector<BadFile> files = BadFiles();
  ASSERT_GT(files.size(), 90u);
  for (const BadFile& file : files) {
    TempDrive drive;
    drive.write(file.name, Bytes(file.name));
    for (const char* save : {"-d", "-s"}) {
      RunResult run = RunPexlo(drive, {"-d", save, "-r", file.name});
      EXPECT_EQ(run.status, 0) << file.name;
      EXPECT_EQ(run.err, "") << file.name;
      std::string out = run.out;
      size_t saved = out.find("Save To MGG file mode\n");
      if (saved != std::string::npos) out.erase(saved, out.find("OutFile = ", saved) - saved + 10 + file.name.size() + 1);
      EXPECT_EQ(out, "infile=" + file.name + "\nFileName=" + file.name + "\n" + file.expected) << file.name << " " << save;
    }
  }
}

}  // namespace
