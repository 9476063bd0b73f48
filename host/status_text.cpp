/*
 * Joins the parts that have something to tell into one line, with a gap between them; without a
 * host name only the power and speed remain.
 */
#include "host/status_text.h"

#include "platform/handheld.h"

namespace host {

namespace {

std::string Place(unsigned place, unsigned count) { return std::to_string(place) + " of " + std::to_string(count); }

}  // namespace

std::string StatusText(const ShownPicture& shown, const machine::PowerController& controller, bool utf8) {
  const std::string dash = utf8 ? "\u2013" : "-";
  const std::string gap = utf8 ? " \u2014 " : " - ";
  std::string text;
  auto add = [&](const std::string& part) { text += (text.empty() ? "" : gap) + part; };
  if (!shown.hostName.empty()) {
    add(shown.hostName);
    std::string places;
    if (shown.runCount > 1) places = Place(shown.runPlace, shown.runCount);
    // Run place first, then picture place: run 2 of 3 with picture 1 of 5 gives "2 of 3, 1 of 5".
    // A count of 1 is left out.
    if (shown.count > 1) places += (places.empty() ? "" : ", ") + Place(shown.place, shown.count);
    if (!places.empty()) add(places);
    // Both rows named are on the screen, hence the - 1 for the last.
    if (shown.height > ScreenRows)
      add("rows " + std::to_string(shown.firstRow) + dash + std::to_string(shown.firstRow + ScreenRows - 1) + " of " +
          std::to_string(shown.height));
  }
  // Speed codes 0 to 2 are the working speeds, higher ones the waiting speeds.
  add(std::string(controller.onExternalPower() ? "external power" : "battery") +
      (controller.speedCode() <= 2 ? ", fast" : ", slow"));
  return text;
}

}  // namespace host
