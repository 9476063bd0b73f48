// Which of the files the program opens are pictures to show, as the host
// tells them from outside: the program opens a picture for reading in binary
// mode, and sends it to the MGG reader or the BMP loader by the extension of
// its name, as platform/handheld.h tests it.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "machine/made_pictures.h"

namespace host {

// Whether a DOS name's last part has the extension of MGG files.
bool IsMggName(std::string_view dosName);

// Whether an open is the program opening a picture to show: for reading in
// binary mode, and not an MGG file, which is the screen's own format.
bool OpensPicture(std::string_view dosName, std::string_view mode);

// A maker of the pictures the program opens to show, asked with the host
// path, the descriptor of the file opened, whose position it must leave
// alone, and the file's first bytes as the machine read them (up to
// machine::OpenedHeadSize).
using PictureMaker =
    std::function<machine::MadePicture(const std::filesystem::path& hostPath, int fd, std::string_view head)>;

// Drive C:'s file maker: `maker` for the pictures the program opens to show,
// every other file as stored.
machine::FileMaker MakerOfPictures(PictureMaker maker);

}  // namespace host
