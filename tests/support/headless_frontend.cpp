/*
 * Plays the part of a display in tests and records the calls made to it. ExpectHeadless must come
 * before the host opens the front-end, because OpenHeadless takes the script and log from
 * gExpected. At each wait the front-end first notes the machine's state, then types one group of
 * keys; closed turns true as soon as the last group is typed.
 */
#include "tests/support/headless_frontend.h"

#include <deque>
#include <memory>

#include "frontends/frontend_table.h"

namespace testing_support {

namespace {

class Headless {
 public:
  Headless(const frontends::MachineLink& handheld, HeadlessScript script, HeadlessLog& log)
      : handheld_(handheld), keys_(script.keys.begin(), script.keys.end()), owns_(script.ownsTerminal), log_(log) {}
  ~Headless() { ++log_.closes; }

  void onActivity() { ++log_.activities; }
  void waitForKeys(std::chrono::milliseconds) {
    PexloShownPicture shown = handheld_.shown();
    log_.waits.push_back({handheld_.status(false), shown.host_name, shown.width, shown.height, shown.first_row});
    if (keys_.empty()) return;
    for (uint16_t key : keys_.front()) handheld_.type(key);
    keys_.pop_front();
  }
  bool closed() const { return keys_.empty(); }
  void present() { ++log_.presents; }
  void linger() { ++log_.lingers; }
  bool ownsTerminal() const { return owns_; }
  void programText(std::string_view text) { log_.programText += text; }

 private:
  frontends::MachineLink handheld_;
  std::deque<std::vector<uint16_t>> keys_;
  bool owns_;
  // Refers into gExpected, which must outlive this object, as even the destructor writes to the
  // log.
  HeadlessLog& log_;
};

// The test's script and log for the front-end opened next.
struct Expected {
  HeadlessScript script;
  HeadlessLog log;
};
std::unique_ptr<Expected> gExpected;

}  // namespace

HeadlessLog& ExpectHeadless(HeadlessScript script) {
  // Replaces the earlier script and log, so a reference returned by a previous call is no longer
  // valid.
  gExpected = std::make_unique<Expected>(Expected{std::move(script), {}});
  return gExpected->log;
}

int OpenHeadless(const PexloFrontendRequest* request, const PexloMachineLink* machine, PexloFrontend* frontend,
                 char* why, size_t whySize) {
  auto open = [](const PexloFrontendRequest& asked, const frontends::MachineLink& handheld, std::string& reason) {
    std::unique_ptr<Headless> opened;
    // With no script set up, the opening yields a reason and a null pointer.
    if (!gExpected) {
      reason = "no headless front-end is expected";
      return opened;
    }
    ++gExpected->log.opens;
    gExpected->log.request = asked;
    return std::make_unique<Headless>(handheld, gExpected->script, gExpected->log);
  };
  return frontends::OpenInto(open, *request, *machine, *frontend, why, whySize);
}

}  // namespace testing_support
