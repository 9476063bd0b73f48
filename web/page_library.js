// The page's side of the program: the canvas it shows the screen on, the
// waits for a key, and the browser's decoders for pictures of other formats.
mergeInto(LibraryManager.library, {
  // The screen, one value (0-3) a pixel; the status line; the picture shown
  // (host name, size, the row at the top of the screen).
  pexlo_page_show: function (screen, status, name, width, height, firstRow) {
    if (Module.onScreen) {
      Module.onScreen(HEAPU8.subarray(screen, screen + 640 * 240), UTF8ToString(status),
        { name: UTF8ToString(name), width, height, firstRow });
    }
  },
  // The program has begun to wait for a key.
  pexlo_page_waits: function () {
    if (Module.onWait) Module.onWait();
  },
  // The picture made of a file by the browser: its size, and the pixels of
  // the part kept (made width x height, in memory the program frees), or
  // none over the limits or when it cannot be decoded; 0 when the browser
  // cannot read the file.
  pexlo_page_decode__deps: ['malloc'],
  pexlo_page_decode: function (path, fit, maxPixels, maxSide, result) {
    const file = UTF8ToString(path);
    return Asyncify.handleAsync(async () => {
      const name = file.split('/').pop();
      const made = await Module.pictures.made(name, () => FS.readFile(file), fit, maxPixels, maxSide);
      Module.pictures.last = made;
      if (!made) return 0;
      const at = made.pixels ? _malloc(made.pixels.length) : 0;
      if (at) HEAPU8.set(made.pixels, at);  // the heap as it is now: it may have grown meanwhile
      HEAP32.set([made.width, made.height, at, at ? made.plan.width : 0, at ? made.plan.height : 0], result >> 2);
      return 1;
    });
  },
  // A picture the program opened: decoded by the browser (1), or read from
  // its file as stored; reached by the tone (1), or not whatever it is.
  pexlo_page_opened: function (path, decoded, toned) {
    if (Module.onOpened) Module.onOpened(UTF8ToString(path), decoded ? Module.pictures.last : null, toned !== 0);
  },
  // The tone as the page's controls set it now: auto levels (0 or 1),
  // gamma, contrast, brightness, the background's red, green and blue.
  pexlo_page_tone: function (values) {
    if (Module.tone) HEAPF64.set(Module.tone(), values >> 3);
  },
});
