// Where a run is shown: the one choice that the command line, the host, the
// front-end module and the page share.
#pragma once

namespace frontends {

enum class Display {
  Auto,      // a window where a display server answers, else the terminal, else nothing
  None,      // nothing shown
  Window,    // a window, or an error
  Terminal,  // the terminal, or an error
};

}  // namespace frontends
