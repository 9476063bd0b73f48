// A front-end for the tests that shows nothing: it fills the one front-end
// table as the window, the terminal and the page do, notes what the host
// asks of it and what it sees at each wait, and types the keys a test gives
// as a person would, one group a wait; once they are all typed, the person
// has gone. The host opens it through the embedder's opener (host::Embedding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontends/frontend_entry.h"

namespace testing_support {

struct HeadlessScript {
  std::vector<std::vector<uint16_t>> keys;  // a group typed at each wait
  bool ownsTerminal = false;
};

// What one headless front-end saw, from its open to its close.
struct HeadlessLog {
  int opens = 0, closes = 0, activities = 0, presents = 0, lingers = 0;
  PexloFrontendRequest request{};
  struct Wait {
    std::string status;  // in ASCII
    std::string hostName;
    int32_t width = 0, height = 0, firstRow = 0;
  };
  std::vector<Wait> waits;
  std::string programText;
};

// Sets up the front-end the host opens next, and returns what it will note.
HeadlessLog& ExpectHeadless(HeadlessScript script);

// The opener to hand the host.
int OpenHeadless(const PexloFrontendRequest* request, const PexloMachineLink* machine, PexloFrontend* frontend,
                 char* why, size_t whySize);

}  // namespace testing_support
