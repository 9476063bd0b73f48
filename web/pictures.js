// Pictures of other formats, decoded by the browser itself for the program:
// the picture's size after its orientation, then its pixels scaled and
// cropped as the program's side planned, unpremultiplied, for it to lay
// over white and make into a BMP.
'use strict';
class BrowserPictures {
  constructor() {
    this.kept = null;  // {blob, bitmap, straight} of the picture being made
    this.gl = undefined;  // the WebGL context pixels are read through; null where there is none
  }

  // {width, height, decoded} of the file's picture, decoded when within the
  // limits; null when the browser cannot read it.
  async decode(bytes, maxPixels, maxSide) {
    this.release();
    const blob = new Blob([bytes]);
    const size = await NaturalSize(blob);
    if (!size) return null;
    const { width, height } = size;
    if (width * height > maxPixels || width > maxSide || height > maxSide) return { width, height, decoded: false };
    const options = { imageOrientation: 'from-image', colorSpaceConversion: ColourConversion(bytes) };
    let bitmap = null;
    try {
      bitmap = await createImageBitmap(blob, options);
    } catch {
      bitmap = await DecodedThroughImage(blob, options);  // SVG, which only an image element reads
    }
    if (!bitmap) return { width, height, decoded: false };
    this.kept = { blob, bitmap, options, jpeg: bytes[0] === 0xff && bytes[1] === 0xd8 };
    return { width: bitmap.width, height: bitmap.height, decoded: true };
  }

  // The kept picture scaled to scaledWidth x scaledHeight, then the width x
  // height part at left, top: unpremultiplied RGBA rows, top first; null
  // when it fails.
  async pixels({ scaledWidth, scaledHeight, left, top, width, height }) {
    const { blob, bitmap, options, jpeg } = this.kept;
    const made = [];
    try {
      let source;
      if (scaledWidth !== bitmap.width || scaledHeight !== bitmap.height) {
        source = await createImageBitmap(bitmap, { resizeWidth: scaledWidth, resizeHeight: scaledHeight, resizeQuality: 'high' });
      } else {
        // Exact pixels: decoded again without premultiplied alpha, which
        // loses low opacities' colours; a JPEG has none.
        source = jpeg ? bitmap : await createImageBitmap(blob, { ...options, premultiplyAlpha: 'none' });
      }
      if (source !== bitmap) made.push(source);
      const part = await createImageBitmap(source, left, top, width, height, { premultiplyAlpha: 'none' });
      made.push(part);
      return this.read(part);
    } catch {
      return null;
    } finally {
      for (const b of made) b.close();
    }
  }

  // The kept picture, decoded, handed over to the caller.
  take() {
    const bitmap = this.kept && this.kept.bitmap;
    this.kept = null;
    return bitmap;
  }

  release() {
    if (this.kept) this.kept.bitmap.close();
    this.kept = null;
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

// The picture's size after its orientation, read without decoding it.
async function NaturalSize(blob) {
  const image = await LoadedImage(blob);
  return image && image.naturalWidth > 0 && image.naturalHeight > 0
    ? { width: image.naturalWidth, height: image.naturalHeight } : null;
}

async function LoadedImage(blob) {
  const url = URL.createObjectURL(blob);
  const image = new Image();
  try {
    await new Promise((resolve, reject) => {
      image.onload = resolve;
      image.onerror = reject;
      image.src = url;
    });
    return image;
  } catch {
    return null;
  } finally {
    URL.revokeObjectURL(url);
  }
}

async function DecodedThroughImage(blob, options) {
  const url = URL.createObjectURL(blob);
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    return await createImageBitmap(image, options);
  } catch {
    return null;
  } finally {
    URL.revokeObjectURL(url);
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
