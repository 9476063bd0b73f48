// The page's picture maker: every picture file the program opens that is
// not a BMP picture it shows is decoded by the browser and made into the
// BMP the Linux host's decoder makes of it, by the same rules and tone.
#pragma once

#include "host/watch/picture_opens.h"
#include "web/page_picture.h"

namespace web {

struct PictureChoices {
  PageFit fit = PageFit::Inside;
  bool decode = false;  // as --decode: BMP files the handheld refuses are decoded, those it shows toned
  bool centred = true;  // a fitted picture smaller than the screen lies in a white one (not under -w)
};

// Other formats are decoded and fitted; BMP files the program shows, and
// those it refuses unless decoded, are read as stored, and so is a file the
// browser cannot read that is no known picture format. The tone the page
// sets when a picture is opened is applied to the pictures made, as the
// Linux decoder applies its tone options: under decode, to BMP files the
// program shows too once it changes levels.
host::PictureMaker PageMaker(PictureChoices choices);

}  // namespace web
