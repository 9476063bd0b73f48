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

/* Tells, as the picture is being written out, that it is no longer wanted:
   nonzero stops the work, and the picture is refused. */
typedef int (*PexloStopped)(void* context);

/* The tone a made picture gets before the program sees it (decoder/tone.h
   says how each works). Null, or every field as PexloNoTone has it, changes
   nothing; a tone that changes the levels makes every BMP file too, those
   the program shows as stored among them. */
struct PexloTone {
  int autoLevels;              /* nonzero: the levels stretched */
  double gamma;                /* 1: none */
  double contrast;             /* 0: none */
  double brightness;           /* 0: none */
  unsigned char background[3]; /* red, green, blue under transparency */
};
#define PexloNoTone {0, 1.0, 0.0, 0.0, {255, 255, 255}}
/* The values each takes; contrast and brightness as far below 0 as above. */
#define PexloGammaLeast 0.1
#define PexloGammaMost 10.0
#define PexloContrastMost 20.0
#define PexloBrightnessMost 100.0

/* PexloMakePicture with a tone, that stops once stopped says so (null:
   never). Pictures may be made on several threads at once. */
typedef int (*PexloMakeUntilFunction)(const char* path, int fit, const struct PexloTone* tone, PexloAllocate allocate,
                                      PexloStopped stopped, void* context, char* why, size_t whySize);
int PexloMakePictureUntil(const char* path, int fit, const struct PexloTone* tone, PexloAllocate allocate,
                          PexloStopped stopped, void* context, char* why, size_t whySize);

/* Starts the imaging library, which a first picture otherwise does; called
   before any other thread makes pictures. Zero when it cannot start. */
typedef int (*PexloStartFunction)(void);
int PexloStart(void);

#ifdef __cplusplus
}
#endif
