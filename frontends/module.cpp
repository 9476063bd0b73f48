// The front-ends' entry as a loadable module: the host loads it only when a
// run is to be shown, so that a headless run carries no display libraries.
#include "frontends/frontend.h"

extern "C" frontends::Frontend* PexloOpenFrontend(frontends::Display choice, machine::Machine* handheld,
                                                  const frontends::FrontendSettings* settings, std::string* why) {
  return frontends::OpenFrontend(choice, *handheld, *settings, *why).release();
}
