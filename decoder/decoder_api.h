/* The decoder module's entry, a plain C interface: the host's own decoding
   processes load it, so that no other run loads the imaging library. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A fitted picture smaller than the screen is laid in the middle of a white
   640 x 240 picture, unless PexloFitTiled is added to the fit: then it is
   made alone, for the program to repeat across the screen. */
enum PexloFit { PexloFitNone = 0, PexloFitInside = 1, PexloFitFill = 2, PexloFitTiled = 4 };
/* PexloNoPicture: refused for what the file holds, whatever the limits (no
   picture format that is read); PexloRefused: for any other reason. */
enum PexloMade { PexloAsStored = 0, PexloMadeBmp = 1, PexloRefused = 2, PexloNoPicture = 3 };

/* Hands out the buffer that the made BMP file is written into; null when
   it cannot. */
typedef unsigned char* (*PexloAllocate)(void* context, size_t size);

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
/* Whether the tone changes levels at all (its background aside). */
static inline int PexloToneChangesLevels(const struct PexloTone* tone) {
  return tone->autoLevels || tone->gamma != 1.0 || tone->contrast != 0.0 || tone->brightness != 0.0;
}
/* The values each takes; contrast and brightness as far below 0 as above. */
#define PexloGammaLeast 0.1
#define PexloGammaMost 10.0
#define PexloContrastMost 20.0
#define PexloBrightnessMost 100.0

/* Looks at one picture file, opened by the caller as an ordinary file for
   reading (the descriptor stays the caller's; nothing else is opened), and
   gives it the tone (null: none): PexloAsStored when the program shows it
   as it is, PexloMadeBmp when a 24-bit BMP of it has been written into the
   buffer that allocate gave, PexloRefused or PexloNoPicture with the reason
   (one line, no end) in why. */
typedef int (*PexloMakeFunction)(int file, int fit, const struct PexloTone* tone, PexloAllocate allocate,
                                 void* context, char* why, size_t whySize);
int PexloMakePicture(int file, int fit, const struct PexloTone* tone, PexloAllocate allocate, void* context,
                     char* why, size_t whySize);

/* Serves a decoding process to its end: reads PexloRequest messages, each
   with the picture's descriptor, from a connected SOCK_SEQPACKET socket and
   answers each with a PexloReply, with a memfd holding the made BMP when one
   was made. The first message it sends is a PexloReply of its start:
   PexloMadeBmp when it is ready, PexloRefused with the reason when it
   cannot decode. Returns when the other end is closed. */
typedef int (*PexloServeFunction)(int socket);
int PexloServe(int socket);

struct PexloRequest {
  int32_t fit;
  uint32_t cpuMilliseconds;  /* of CPU time for this picture, after which the process ends by SIGXCPU */
  uint64_t memoryBytes;      /* the address space this picture may add to what the process holds */
  struct PexloTone tone;
};

struct PexloReply {
  int32_t result;            /* PexloMade */
  uint32_t cpuMilliseconds;  /* the process's CPU time so far */
  uint64_t size;             /* of the made BMP */
  char why[240];
};

#ifdef __cplusplus
}
#endif
