#include <string>

#include "frontends/frontend.h"

namespace frontends {

namespace {

std::string Place(unsigned place, unsigned count) {
  return std::to_string(place) + " of " + std::to_string(count);
}

}  // namespace

std::string StatusText(machine::Machine& handheld, bool utf8) {
  const std::string dash = utf8 ? "\u2013" : "-";
  const std::string gap = utf8 ? " \u2014 " : " - ";
  const machine::ShownPicture& shown = handheld.shown();
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : gap) + part; };
  if (!shown.hostName.empty()) {
    add(shown.hostName);
    std::string places;
    if (shown.runCount > 1) places = Place(shown.runPlace, shown.runCount);
    if (shown.count > 1) places += (places.empty() ? "" : ", ") + Place(shown.place, shown.count);
    if (!places.empty()) add(places);
    if (shown.height > 240)
      add("rows " + std::to_string(shown.firstRow) + dash + std::to_string(shown.firstRow + 239) + " of " +
          std::to_string(shown.height));
  }
  // Speed codes 0 to 2 are the working speeds, higher ones the waiting speeds.
  add(std::string(handheld.controller().onExternalPower() ? "external power" : "battery") +
      (handheld.controller().speedCode() <= 2 ? ", fast" : ", slow"));
  return text;
}

}  // namespace frontends
