/*
 * Judges a picture by its first bytes, as MGG or as BMP, and gives the reason for a refusal as
 * text, empty when there is none. Reading is kept apart from judging, so a head already in memory
 * needs no file.
 */
#include "host/watch/picture_check.h"

#include <cstdint>
#include <string>

#include "bmp/bmp_rule.h"
#include "host/picture_formats.h"

namespace host {

namespace {

constexpr const char* ConvertHint =
    " (--decode shows it; convert IN -compress none BMP3:OUT.bmp makes one the handheld shows)";
constexpr size_t MggHeadSize = 4;

std::string BmpRefusal(const std::string& head) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  BmpFileHeader file{};
  BmpInfoHeader info{};
  // A head that cannot be decoded counts as no BMP at all.
  BmpVerdict verdict = DecodeBmpHead(bytes, head.size(), file, info) ? BmpVerdictOf(info) : BmpNotBmp;
  if (verdict == BmpShown) return "";
  BmpReason reason = BmpReasonOf(verdict, info);
  return std::string(reason.text) + (reason.convertible ? ConvertHint : "");
}

std::string MggRefusal(const std::string& head) {
  // The length is tested first, so IsMggHead is not asked about fewer than 4 bytes.
  return head.size() < MggHeadSize || !IsMggHead(head) ? "not an MGG picture" : "";
}

}  // namespace

std::string RefusalOfHead(const std::string& head, bool mgg) { return mgg ? MggRefusal(head) : BmpRefusal(head); }

std::string RefusalOf(int fd, bool mgg) { return RefusalOfHead(HeadOf(fd, mgg ? MggHeadSize : BmpHeadSize), mgg); }

}  // namespace host
