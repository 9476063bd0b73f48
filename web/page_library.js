// The page's side of the canvas: the program's front-end hands it the whole
// screen memory and the status line.
mergeInto(LibraryManager.library, {
  pexlo_page_show: function (screen, status) {
    if (Module.onScreen) Module.onScreen(HEAPU8.subarray(screen, screen + 0x10000), UTF8ToString(status));
  },
  // The program has begun to wait for a key.
  pexlo_page_waits: function () {
    if (Module.onWait) Module.onWait();
  },
});
