// ImageMagick, which the imaging library's BMP reader runs, allowed only its
// own BMP coders: no other coder, no delegate program, no file of its own.
#pragma once

namespace decoder {

// Sets the policy through the module that links ImageMagick (a handle from
// dlopen), before the module reads any picture; false when it cannot.
bool RestrictMagick(void* module);

}  // namespace decoder
