// Pictures of other formats, decoded by the browser itself for the program:
// each scaled and cropped by the plan the program's side makes of its size,
// handed over as unpremultiplied RGBA rows for it to lay over white and make
// into a BMP. The pictures a run will open next are made ahead, a few at a
// time, while the program shows the one before.
'use strict';
class BrowserPictures {
  // plan(width, height, fit, jpeg) gives {scaledWidth, scaledHeight, left, top, width, height}.
  constructor(plan) {
    this.plan = plan;
    this.ahead = [];  // [{path, read, made}] in the order the run opens them; made: a promise once begun
    this.choices = { fit: 1, limits: [0, 0], scale: 1 };
    this.gl = undefined;  // the WebGL context pixels are read through; null where there is none
  }

  // The run's pictures of other formats, in order, each {path, read} with
  // read() giving its bytes; fit: 1 inside, 2 fill; scale: the size of the
  // picture kept for the view beside the screen, in screen pixels.
  foresee(pictures, fit, scale) {
    this.drop();
    this.ahead = pictures.map(({ path, read }) => ({ path, read, made: null }));
    this.choices.fit = fit;
    this.choices.scale = scale;
    this.begin();
  }

  // The picture made of a file the program opens, {width, height, plan,
  // pixels, shown} (pixels and shown null over the limits, or when it cannot
  // be decoded); null when the browser cannot read it at all.
  async made(path, read, fit, maxPixels, maxSide) {
    this.choices.limits = [maxPixels, maxSide];
    const at = this.ahead.findIndex((entry) => entry.path === path);
    let made;
    if (at >= 0 && this.choices.fit === fit) {
      // Those before it are not opened after all.
      for (const passed of this.ahead.splice(0, at)) Release(passed.made);
      const [entry] = this.ahead.splice(0, 1);
      made = entry.made || this.make(entry.read(), fit);
    } else {
      made = this.make(read(), fit);
    }
    this.begin();
    return made;
  }

  drop() {
    for (const entry of this.ahead) Release(entry.made);
    this.ahead = [];
  }

  // Up to three pictures are being made ahead at once, or wait made.
  begin() {
    for (const entry of this.ahead.slice(0, 3)) {
      if (!entry.made && this.choices.limits[0]) entry.made = this.make(entry.read(), this.choices.fit);
    }
  }

  async make(bytes, fit) {
    const blob = new Blob([bytes]);
    const size = await NaturalSize(blob);
    if (!size) return null;
    const { width, height } = size;
    const [maxPixels, maxSide] = this.choices.limits;
    const made = { width, height, plan: null, pixels: null, shown: null };
    if (width * height > maxPixels || width > maxSide || height > maxSide) return made;
    const jpeg = bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
    made.plan = this.plan(width, height, fit, jpeg);
    const options = { imageOrientation: 'from-image', colorSpaceConversion: ColourConversion(bytes) };
    const bitmaps = [];
    try {
      const whole = await Decoded(blob, options);
      bitmaps.push(whole);
      const { scaledWidth, scaledHeight, left, top } = made.plan;
      let scaled;
      if (scaledWidth !== whole.width || scaledHeight !== whole.height) {
        scaled = await createImageBitmap(whole, { resizeWidth: scaledWidth, resizeHeight: scaledHeight, resizeQuality: 'high' });
      } else {
        // Exact pixels: decoded again without premultiplied alpha, which
        // loses the colours of low opacities; a JPEG has none.
        scaled = jpeg ? whole : await createImageBitmap(blob, { ...options, premultiplyAlpha: 'none' });
      }
      bitmaps.push(scaled);
      const part = await createImageBitmap(scaled, left, top, made.plan.width, made.plan.height, { premultiplyAlpha: 'none' });
      bitmaps.push(part);
      made.pixels = this.read(part);
      const scale = this.choices.scale;
      made.shown = await createImageBitmap(whole, {
        resizeWidth: Math.max(1, Math.round(scaledWidth * scale)), resizeHeight: Math.max(1, Math.round(scaledHeight * scale)),
        resizeQuality: 'high' });
    } catch {
      made.pixels = null;
    } finally {
      for (const bitmap of new Set(bitmaps)) bitmap.close();
    }
    return made;
  }

  // The bitmap's pixels as it holds them: through WebGL, which hands them
  // over unpremultiplied and exact; else through a 2D canvas, exact where a
  // picture is opaque.
  read(bitmap) {
    const { width, height } = bitmap;
    const pixels = new Uint8Array(width * height * 4);
    const gl = this.context();
    if (gl) {
      const texture = gl.createTexture();
      const framebuffer = gl.createFramebuffer();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, bitmap);
      gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
      const complete = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
      if (complete) gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
      gl.deleteFramebuffer(framebuffer);
      gl.deleteTexture(texture);
      if (complete && gl.getError() === gl.NO_ERROR) return pixels;
    }
    const context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    pixels.set(context.getImageData(0, 0, width, height).data);
    return pixels;
  }

  context() {
    if (this.gl === undefined || (this.gl && this.gl.isContextLost())) {
      try {
        this.gl = new OffscreenCanvas(1, 1).getContext('webgl', { premultipliedAlpha: false, antialias: false }) || null;
      } catch {
        this.gl = null;
      }
    }
    return this.gl;
  }
}

// A picture made ahead that is not wanted: its bitmap freed once made.
function Release(made) {
  if (made) made.then((m) => m && m.shown && m.shown.close());
}

// The picture's size after its orientation, read without decoding it.
async function NaturalSize(blob) {
  const url = URL.createObjectURL(blob);
  const image = new Image();
  try {
    await new Promise((resolve, reject) => {
      image.onload = resolve;
      image.onerror = reject;
      image.src = url;
    });
    return image.naturalWidth > 0 && image.naturalHeight > 0 ? { width: image.naturalWidth, height: image.naturalHeight } : null;
  } catch {
    return null;
  } finally {
    URL.revokeObjectURL(url);
  }
}

// The whole picture, decoded; an SVG, which only an image element reads, through one.
async function Decoded(blob, options) {
  try {
    return await createImageBitmap(blob, options);
  } catch {
    const url = URL.createObjectURL(blob);
    try {
      const image = new Image();
      image.src = url;
      await image.decode();
      return await createImageBitmap(image, options);
    } finally {
      URL.revokeObjectURL(url);
    }
  }
}

// The Linux decoder applies a colour profile the picture carries and
// nothing else: a PNG's gamma and chromaticities alone change nothing.
function ColourConversion(bytes) {
  return IsPng(bytes) && !PngHasProfile(bytes) ? 'none' : 'default';
}

function IsPng(b) {
  return b.length > 8 && b[0] === 0x89 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47;
}

// Whether an iCCP chunk comes before the picture data.
function PngHasProfile(b) {
  const view = new DataView(b.buffer, b.byteOffset, b.byteLength);
  for (let at = 8; at + 8 <= b.length;) {
    const type = String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
    if (type === 'iCCP') return true;
    if (type === 'IDAT' || type === 'IEND') return false;
    at += 12 + view.getUint32(at);
  }
  return false;
}
