/* The decoder module's entry, a plain C interface so that the host loads it
   only when a run asks for decoding. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum PexloFit { PexloFitNone = 0, PexloFitInside = 1, PexloFitFill = 2 };
enum PexloMade { PexloAsStored = 0, PexloMadeBmp = 1, PexloRefused = 2 };

/* Hands out the buffer that the made BMP file is written into; null when
   it cannot. */
typedef unsigned char* (*PexloAllocate)(void* context, size_t size);

/* Looks at one picture file: PexloAsStored when the program shows it as it
   is, PexloMadeBmp when a 24-bit BMP of it has been written into the buffer
   that allocate gave, PexloRefused with the reason (one line, no end) in why. */
typedef int (*PexloMakeFunction)(const char* path, int fit, PexloAllocate allocate, void* context, char* why,
                                 size_t whySize);

int PexloMakePicture(const char* path, int fit, PexloAllocate allocate, void* context, char* why, size_t whySize);

#ifdef __cplusplus
}
#endif
