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
  pexlo_page_decode: function (path, maxPixels, maxSide, size) {
    const file = UTF8ToString(path);
    return Asyncify.handleAsync(async () => {
      let got = null;
      try {
        got = await Module.pictures.decode(FS.readFile(file), maxPixels, maxSide);
      } catch (error) {
        got = null;
      }
      if (!got) return 0;
      HEAP32[size >> 2] = got.width;
      HEAP32[(size >> 2) + 1] = got.height;
      HEAP32[(size >> 2) + 2] = got.decoded ? 1 : 0;
      return 1;
    });
  },
  pexlo_page_pixels: function (plan, rgba) {
    const [scaledWidth, scaledHeight, left, top, width, height] = HEAP32.subarray(plan >> 2, (plan >> 2) + 6);
    return Asyncify.handleAsync(async () => {
      const pixels = await Module.pictures.pixels({ scaledWidth, scaledHeight, left, top, width, height });
      if (!pixels) return 0;
      HEAPU8.set(pixels, rgba);  // the heap as it is now: it may have grown meanwhile
      return 1;
    });
  },
  // What became of a picture the program opened (made: 1, with its plan).
  pexlo_page_opened: function (path, made, plan, centred) {
    if (!Module.onOpened) return;
    const planned = made ? HEAP32.slice(plan >> 2, (plan >> 2) + 6) : null;
    Module.onOpened(UTF8ToString(path), planned && {
      scaledWidth: planned[0], scaledHeight: planned[1], left: planned[2], top: planned[3],
      width: planned[4], height: planned[5], centred: centred !== 0,
    });
  },
});
