// Runs program functions in this process against a fresh emulated handheld
// and a program whose every program-wide variable is at its start value.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/program_state.h"
#include "machine/machine.h"
#include "platform/door.h"

namespace testing_support {

class MachineFixture : public ::testing::Test {
 protected:
  void boot(machine::MachineConfig config = {}) {
    platform::Serve(nullptr);
    trace.clear();
    console.clear();
    handheld = std::make_unique<machine::Machine>(
        std::move(config), machine::Trace([this](const std::string& line) { trace.push_back(line); }),
        machine::Console([this](std::string_view bytes) { console.append(bytes); }));
    platform::Serve(handheld.get());
    ResetProgramState();
  }
  void SetUp() override { boot(); }
  void TearDown() override { platform::Serve(nullptr); }

  std::vector<std::string> traced(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : trace)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<machine::Machine> handheld;
  std::vector<std::string> trace;
  std::string console;
};

}  // namespace testing_support
