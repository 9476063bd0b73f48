/* The front-end module's entry, in plain C: the program and the module share
   no C++ object and no symbol, so that each may carry its own C++ runtime.
   The host lends the module what the front-ends need of the machine; the
   module hands back the operations of the front-end it opened. */
#ifndef PEXLO_FRONTEND_ENTRY_H
#define PEXLO_FRONTEND_ENTRY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Where the screen is shown, and how the terminal draws: the values of
   frontends::Display and frontends::TerminalMode. */
struct PexloFrontendChoice {
  int display;
  int scale; /* the window's, 1 to 8; 0: the largest up to 2 that the desktop takes */
  int terminal;
};

/* The machine as the front-ends reach it; every call passes `machine`. */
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
};

/* An open front-end; every call passes `frontend`. */
struct PexloFrontendLink {
  void* frontend;
  /* The program touched the machine: show the screen, at most once a frame. */
  void (*on_activity)(void* frontend);
  /* Shows the screen, then waits at most limit_ms for keys and types them. */
  void (*wait_for_keys)(void* frontend, int limit_ms);
  /* Nonzero once the person has gone (the window closed). */
  int (*closed)(void* frontend);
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

/* Opens the front-end chosen into *frontend and returns 1; returns 0 when
   none is shown, with the reason (if any) in `why`, NUL-terminated. The
   machine link must outlive the front-end. */
typedef int (*PexloOpenFrontendFunction)(const struct PexloFrontendChoice* choice,
                                         const struct PexloMachineLink* machine,
                                         struct PexloFrontendLink* frontend, char* why, size_t why_size);
/* The entry's name carries its version, so that a module built for another
   entry is found wanting rather than called wrongly. */
#define PEXLO_OPEN_FRONTEND "PexloOpenFrontend2"

#ifdef __cplusplus
}
#endif

#endif
