// Told whenever the program touches the machine, so that a front-end can
// show screen memory as it changes, at most once a frame, with no call of
// the program's.
#pragma once

namespace machine {

class ScreenWatcher {
 public:
  virtual ~ScreenWatcher() = default;
  virtual void onActivity() = 0;
};

}  // namespace machine
