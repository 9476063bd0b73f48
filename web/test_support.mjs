// What the page's browser test and its fitting benchmark share: the Linux
// program run on the same files, the page run with the same choices, and
// the screens of both read as one value (0-3) a pixel.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

// The Linux program on copies of the files in a folder of its own.
export function Linux(pexlo, files, args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pexlo-web-'));
  for (const file of files) fs.copyFileSync(file, path.join(dir, path.basename(file)));
  const run = spawnSync(pexlo, ['--display=none', '--power=external', `--snapshot=${dir}/shot.png`, ...args],
    { cwd: dir, env: { ...process.env, LC_ALL: 'C.UTF-8' }, encoding: 'utf8' });
  const saved = {};
  for (const name of fs.readdirSync(dir)) if (/\.mgg$/i.test(name)) saved[name] = fs.readFileSync(path.join(dir, name));
  const shot = fs.existsSync(`${dir}/shot.png`) ? PngValues(fs.readFileSync(`${dir}/shot.png`)) : null;
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, out: run.stdout, err: run.stderr, saved, shot };
}

// A 2-bit greyscale PNG as a string of screen values, one digit a pixel (3 - sample).
export function PngValues(png) {
  let at = 8, width = 0, height = 0;
  const idat = [];
  while (at < png.length) {
    const size = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    if (type === 'IHDR') [width, height] = [png.readUInt32BE(at + 8), png.readUInt32BE(at + 12)];
    if (type === 'IDAT') idat.push(png.subarray(at + 8, at + 8 + size));
    at += 12 + size;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width / 4;
  const rows = [];
  let prior = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i ? row[i - 1] : 0, b = prior[i], c = i ? prior[i - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const add = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (row[i] + add) & 0xff;
    }
    let text = '';
    for (const byte of row) for (let s = 6; s >= 0; s -= 2) text += 3 - ((byte >> s) & 3);
    rows.push(text);
    prior = row;
  }
  return rows.join('');
}

// An MGG file's screen, one value a pixel: rows of 256 bytes after a 4-byte
// header, four pixels a byte, the leftmost in the low bits.
export function MggValues(mgg) {
  const values = new Uint8Array(640 * 240);
  for (let y = 0; y < 240; ++y)
    for (let x = 0; x < 640; ++x) values[y * 640 + x] = (mgg[4 + y * 256 + (x >> 2)] >> (2 * (x & 3))) & 3;
  return values;
}

// Whether the Linux build lays a fitted picture smaller than the screen in
// its middle, as the page does, or still at its top-left corner: seen on a
// picture whose top-left pixel is not white.
export function LinuxCentres(pexlo, picture) {
  const name = path.basename(picture), mgg = name.replace(/\.[^.]*$/, '.MGG');
  const saved = Linux(pexlo, [picture], ['--fit', '-s', name]).saved[mgg];
  assert.ok(saved, `the Linux build made no MGG file of ${name} with --fit`);
  return MggValues(saved)[0] === 0;
}

// How many pixels of two screens differ.
export function DifferingPixels(a, b) {
  let differ = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++differ;
  return differ;
}

// The share of the screen's pixels, in per cent, that differ between two MGG files.
export const DifferingShare = (a, b) => (100 * DifferingPixels(MggValues(a), MggValues(b))) / (640 * 240);

// Stored zip entries, as the page's "all as a zip" button makes them, with
// their DOS dates.
export function ZipEntries(zip) {
  const entries = {};
  for (let at = 0; zip.readUInt32LE(at) === 0x04034b50;) {
    const size = zip.readUInt32LE(at + 18), nameLength = zip.readUInt16LE(at + 26);
    const name = zip.toString('utf8', at + 30, at + 30 + nameLength);
    const time = zip.readUInt16LE(at + 10), date = zip.readUInt16LE(at + 12);
    const dated = new Date((date >> 9) + 1980, ((date >> 5) & 15) - 1, date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    entries[name] = { bytes: zip.subarray(at + 30 + nameLength, at + 30 + nameLength + size), dated };
    at += 30 + nameLength + size;
  }
  return entries;
}

export const Keys = {
  down: ['ArrowDown', 'ArrowDown', 40], up: ['ArrowUp', 'ArrowUp', 38], space: ['Space', ' ', 32], esc: ['Escape', 'Escape', 27],
};

// The page given files with some program options ticked and its choices for
// other pictures made ({fit: 1 or 2, decode}), followed as FollowRun does.
export async function PageRun(page, files, options, keys = [], choices = {}) {
  const given = files.map((f) => ({ name: path.basename(f), data: fs.readFileSync(f).toString('base64') }));
  await page.evaluate(`(() => {
    for (const box of document.querySelectorAll('#options input')) box.checked = ${JSON.stringify(options)}.includes(box.value);
    document.getElementById('fit').value = '${choices.fit || 1}';
    document.getElementById('decode').checked = ${Boolean(choices.decode)};
    const files = ${JSON.stringify(given)}.map((f) => ({ name: f.name, bytes: Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0)) }));
    pexloPage.waits = 0;
    window.before = { out: pexloPage.outputText('out').length, err: pexloPage.outputText('err').length };
    window.started = performance.now();
    window.run = pexloPage.showFiles(files).then((status) => ({ status, ms: performance.now() - started }));
    window.run.then(() => { window.runDone = window.run; });
    return 0; })()`);
  return FollowRun(page, keys);
}

// Follows the run the page's window.run stands for: keys typed once it has
// begun, one at each wait; then Space, as the Linux program gets it at
// every wait once its keys are used up. keys may instead be a function,
// called at each wait with its number, that acts for the person; the
// first `answered` waits are passed over, answered already. Resolves to the
// run's status, time, canvas, saved files, zip, status line and output, and
// the wait line at each wait.
export async function FollowRun(page, keys = [], answered = 0) {
  let waits = answered;
  const lines = [];
  for (const queue = typeof keys === 'function' ? [] : [...keys]; ;) {
    const [now, done, line] = await page.evaluate("[pexloPage.waits, window.runDone === window.run, document.getElementById('wait').textContent]");
    if (done) break;
    if (now > waits) {
      waits = now;
      lines.push(line);
      if (typeof keys === 'function') await keys(waits);
      else await page.key(...Keys[queue.shift() || 'space']);
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  const { status, ms } = await page.evaluate('window.run');
  return { status, ms, lines, ...(await PageState(page)) };
}

// What the page holds now: its canvas (one value a pixel), saved files, zip,
// status line, and the output since window.before.
export async function PageState(page) {
  const result = await page.evaluate(`(() => {
    const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 240).data;
    let shot = '';
    for (let i = 0; i < pixels.length; i += 4) shot += { 255: 0, 170: 1, 85: 2, 0: 3 }[pixels[i]];
    const base64 = (bytes) => { let s = ''; for (const b of bytes) s += String.fromCharCode(b); return btoa(s); };
    const saved = {};
    for (const [name, bytes] of pexloPage.saved()) saved[name] = base64(bytes);
    return { shot, saved, zip: base64(pexloPage.zip()), shown: document.getElementById('status').textContent,
             out: pexloPage.outputText('out').slice(before.out), err: pexloPage.outputText('err').slice(before.err) }; })()`);
  for (const name in result.saved) result.saved[name] = Buffer.from(result.saved[name], 'base64');
  return { ...result, zip: Buffer.from(result.zip, 'base64') };
}

// The MGG file saved for a picture, under the name the host gives it.
export function SavedOf(saved, file) {
  const name = `${path.basename(file).replace(/\.[^.]*$/, '')}.mgg`.toLowerCase();
  return saved[Object.keys(saved).find((saved) => saved.toLowerCase() === name)];
}

// The page's screen is Linux's, the picture moved to the middle of a white
// screen: for the Linux build that still lays it at the top-left corner.
export function AssertCentredAs(onPage, onLinux, [width, height]) {
  const left = (640 - width) >> 1, top = (240 - height) >> 1;
  assert.ok(left % 4 === 0 && top % 4 === 0, 'the dither differs where the corner is not 4 pixels apart');
  const page = MggValues(onPage), linux = MggValues(onLinux), expected = new Uint8Array(640 * 240);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) expected[(y + top) * 640 + x + left] = linux[y * 640 + x];
  assert.equal(DifferingPixels(page, expected), 0, 'pixels differ from the Linux picture, moved to the middle');
}

export function AssertSame(onPage, onLinux, names) {
  assert.equal(onPage.status, onLinux.status, 'exit status');
  assert.equal(onPage.out, onLinux.out, 'program messages');
  assert.equal(onPage.err, onLinux.err, 'host messages');
  assert.ok(onPage.shot === onLinux.shot, 'the canvas differs from the snapshot');
  for (const name of names) {
    assert.ok(onLinux.saved[name], `${name} not saved on Linux`);
    assert.ok(onPage.saved[name]?.equals(onLinux.saved[name]), `${name} differs`);
  }
}
