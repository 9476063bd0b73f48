// The page's side of the canvas: the program's front-end hands it the shown
// screen, one value (0-3) a pixel, and the status line.
mergeInto(LibraryManager.library, {
  pexlo_page_show: function (screen, status) {
    if (Module.onScreen) Module.onScreen(HEAPU8.subarray(screen, screen + 640 * 240), UTF8ToString(status));
  },
  // The program has begun to wait for a key.
  pexlo_page_waits: function () {
    if (Module.onWait) Module.onWait();
  },
});
