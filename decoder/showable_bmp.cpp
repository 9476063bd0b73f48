/*
 * Both tests decode the head and then go by BmpVerdictOf; a head that DecodeBmpHead rejects is
 * neither shown nor read.
 */
#include "decoder/showable_bmp.h"

#include "bmp/bmp_rule.h"

namespace decoder {

bool ShowsAsStored(const uint8_t* head, size_t size, bool within) {
  BmpFileHeader file{};
  BmpInfoHeader info{};
  if (!DecodeBmpHead(head, size, file, info) || BmpVerdictOf(info) != BmpShown) return false;
  return !within || BmpWithinScreen(info);
}

bool ReadsAsPlainBmp(const uint8_t* head, size_t size) {
  BmpFileHeader file{};
  BmpInfoHeader info{};
  if (!DecodeBmpHead(head, size, file, info)) return false;
  BmpVerdict verdict = BmpVerdictOf(info);
  // BmpNoRow counts as too long only with a positive width and a depth that FindBmpDepth finds.
  bool tooLong = verdict == BmpNoRow && info.biWidth > 0 && FindBmpDepth(info.biBitCount);
  return verdict == BmpShown || tooLong;
}

}  // namespace decoder
