/* A front-end, in plain C: the one table of operations that every front-end
   fills (the window and the terminal of the front-end module, the page's
   canvas, the tests' headless front-end) and the host calls, and the machine
   the host lends it. Nothing crosses but plain C, no C++ object and no
   exception, so that the module may carry its own C++ runtime and needs no
   symbol of the program. */
#ifndef PEXLO_FRONTEND_ENTRY_H
#define PEXLO_FRONTEND_ENTRY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What the host asks of the front-end it opens. */
struct PexloFrontendRequest {
  /* Nonzero when the run is shown wherever it can be: a front-end that
     cannot show it says why only where a person would want to know. */
  int automatic;
  /* Nonzero when the locale's text is UTF-8, the host's one decision. */
  int utf8;
  int scale;    /* the window's, 1 to 8; 0: the largest up to 2 that the desktop takes */
  int terminal; /* how the terminal draws: a value of frontends::TerminalMode */
};

/* The picture shown, as the host sees it. */
struct PexloShownPicture {
  const char* host_name; /* as the host spells it; "" before any; valid until the next call */
  int32_t width;         /* a BMP picture's size, 0 for others */
  int32_t height;
  int32_t first_row; /* the picture row at the top of the screen */
};

/* The machine as a front-end reaches it; every call passes `machine`. */
struct PexloMachineLink {
  void* machine;
  /* The 65,536 bytes of screen memory as they stand now. */
  const uint8_t* (*screen)(void* machine);
  /* Types a key (scan code in the high byte) into the keyboard buffer;
     0 when the buffer is full. */
  int (*type_key)(void* machine, uint16_t key);
  /* What is shown (the picture, its place, the power source and speed), in
     UTF-8 or in ASCII, NUL-terminated and cut to `size` bytes; returns the
     whole text's length. */
  size_t (*status_text)(void* machine, int utf8, char* text, size_t size);
  void (*shown_picture)(void* machine, struct PexloShownPicture* shown);
};

/* An open front-end: its operations; every call passes `frontend`. */
struct PexloFrontend {
  void* frontend;
  /* The program touched the machine: show the screen, at most once a frame. */
  void (*on_activity)(void* frontend);
  /* Shows the screen, then waits at most limit_ms for keys and types them. */
  void (*wait_for_keys)(void* frontend, int limit_ms);
  /* Nonzero once the person has gone (the window closed): every wait then gets Esc. */
  int (*closed)(void* frontend);
  /* Shows the screen as it stands now. */
  void (*present)(void* frontend);
  /* The run is over with a picture left standing: waits until the person is done. */
  void (*linger)(void* frontend);
  /* Nonzero while the front-end draws over the terminal of standard output. */
  int (*owns_terminal)(void* frontend);
  /* What the program printed, as standard output would show it, while the
     front-end owns the terminal: shown while the program waits. */
  void (*program_text)(void* frontend, const char* text, size_t size);
  /* Closes the front-end and frees it. */
  void (*close)(void* frontend);
};

/* Opens a front-end into *frontend and returns 1; returns 0 when it cannot
   show the run, with the reason (if any) in `why`, NUL-terminated. The
   machine link must outlive the front-end. */
typedef int (*PexloOpenFrontendFunction)(const struct PexloFrontendRequest* request,
                                         const struct PexloMachineLink* machine, struct PexloFrontend* frontend,
                                         char* why, size_t why_size);

/* The front-end module's entry for the front-end of a name that
   frontends/frontend_list.h lists is this prefix and the name. The prefix
   carries the entry's version, so that a module built for another entry is
   found wanting rather than called wrongly. */
#define PEXLO_FRONTEND_ENTRY_PREFIX "PexloOpenFrontend3_"

#ifdef __cplusplus
}
#endif

#endif
