// The pictures of other formats than the handheld's that the host makes into
// BMP files without being asked, told by their first bytes, never by their
// names, as the decoder tells them: those whose files always begin the same
// way.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Bytes enough to tell every format the decoder reads by its first bytes,
// and a BMP's headers (BmpHeadSize).
constexpr size_t PictureHeadBytes = 64;

// Up to n bytes from the start of an open file, its position left as it is.
std::string HeadOf(int fd, size_t n);

// The same from a file by its path; empty when it cannot be read. The open
// cannot block, and follows what the user named.
std::string HeadOf(const std::filesystem::path& path, size_t n);

// The format's name ("JPEG", "PNG") of a head that begins a picture of
// another format than BMP; nullopt for a BMP, an MGG file or anything else.
std::optional<std::string_view> OtherFormatOf(std::string_view head);

bool IsBmpHead(std::string_view head);
bool IsMggHead(std::string_view head);

}  // namespace host
