# The key parsers, one small library: every front-end's keys (the window's,
# the terminal's, the page's) and the names of --keys, each made into the key
# a PC keyboard's BIOS delivers. They need no display library: the window's
# reads SDL's key codes from its headers and calls nothing of SDL. The page's
# build leaves that one out, as it has no SDL.
set(PEXLO_KEY_SOURCES
  ${PEXLO_ROOT}/frontends/terminal_keys.cpp
  ${PEXLO_ROOT}/web/page_keys.cpp
  ${PEXLO_ROOT}/host/key_names.cpp)
set(PEXLO_WINDOW_KEY_SOURCES ${PEXLO_ROOT}/frontends/sdl_keys.cpp)
