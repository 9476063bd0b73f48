// The page's icons, drawn here: the handheld's screen showing a ramp from
// white to black in its four greys, spread by a 4 x 4 ordered dither.
//   node make_icons.mjs OUT-DIR   writes icon-192.png, icon-512.png, favicon.ico
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const Greys = [0xff, 0xaa, 0x55, 0x00];
const Frame = [0x44, 0x44, 0x44];
const Order = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]];

// The RGB of each pixel of a size x size icon, row after row.
function Icon(size) {
  const pixels = Buffer.alloc(size * size * 3);
  const width = Math.round(size * 0.84), height = Math.round(width * 3 / 8);
  const left = Math.round((size - width) / 2), top = Math.round((size - height) / 2);
  const dot = Math.max(1, Math.round(size / 96));  // the screen's pixels, large enough to be seen
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let rgb = Frame;
      if (x >= left && x < left + width && y >= top && y < top + height) {
        const shade = (3 * (x - left)) / (width - 1);  // 0 white to 3 black
        const order = Order[Math.floor((y - top) / dot) % 4][Math.floor((x - left) / dot) % 4];
        const grey = Greys[Math.min(3, Math.floor(shade) + ((shade % 1) * 16 > order ? 1 : 0))];
        rgb = [grey, grey, grey];
      }
      pixels.set(rgb, (y * size + x) * 3);
    }
  }
  return pixels;
}

const CrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function Crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CrcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function Chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(Crc32(body));
  return Buffer.concat([length, body, crc]);
}

function Png(size) {
  const rgb = Icon(size);
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; ++y) rgb.copy(raw, y * (size * 3 + 1) + 1, y * size * 3, (y + 1) * size * 3);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits a channel
  header[9] = 2;  // RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), Chunk('IHDR', header),
    Chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), Chunk('IEND', Buffer.alloc(0))]);
}

// An icon file holding one PNG picture.
function Ico(size) {
  const png = Png(size);
  const head = Buffer.alloc(22);
  head.writeUInt16LE(1, 2);  // an icon
  head.writeUInt16LE(1, 4);  // one picture
  head[6] = size;
  head[7] = size;
  head.writeUInt16LE(1, 10);  // colour planes
  head.writeUInt16LE(32, 12);  // bits a pixel
  head.writeUInt32LE(png.length, 14);
  head.writeUInt32LE(22, 18);
  return Buffer.concat([head, png]);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node make_icons.mjs OUT-DIR');
  process.exit(2);
}
fs.writeFileSync(path.join(out, 'icon-192.png'), Png(192));
fs.writeFileSync(path.join(out, 'icon-512.png'), Png(512));
fs.writeFileSync(path.join(out, 'favicon.ico'), Ico(32));
