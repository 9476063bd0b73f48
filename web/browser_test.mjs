// The page in a real browser: node browser_test.mjs PEXLO PAGE-DIR CHROMIUM
// SOURCE-DIR [SCREENSHOT.png]. Loads the page from the local server, drops
// pictures, types keys, and compares the canvas, the MGG files, the
// messages and the exit statuses with those of the Linux program PEXLO.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';

const [program, pageDir, chromium, sourceDir, screenshot] = process.argv.slice(2);
const pexlo = path.resolve(program);
const Keys = { down: ['ArrowDown', 'ArrowDown', 40], up: ['ArrowUp', 'ArrowUp', 38], space: ['Space', ' ', 32] };
let failures = 0;

// The Linux program on copies of the files in a folder of its own.
function linux(files, args) {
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
function PngValues(png) {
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

// Stored zip entries, as the page's "all as a zip" button makes them.
function ZipEntries(zip) {
  const entries = {};
  for (let at = 0; zip.readUInt32LE(at) === 0x04034b50;) {
    const size = zip.readUInt32LE(at + 18), nameLength = zip.readUInt16LE(at + 26);
    const name = zip.toString('utf8', at + 30, at + 30 + nameLength);
    entries[name] = zip.subarray(at + 30 + nameLength, at + 30 + nameLength + size);
    at += 30 + nameLength + size;
  }
  return entries;
}

async function check(what, body) {
  try {
    await body();
    console.log(`ok: ${what}`);
  } catch (error) {
    failures++;
    console.log(`FAILED: ${what}\n${error.message}`);
  }
}

// The page given files with some program options ticked, keys typed once the run has begun.
async function pageRun(page, files, options, keys = []) {
  const given = files.map((f) => ({ name: path.basename(f), data: fs.readFileSync(f).toString('base64') }));
  await page.evaluate(`(() => {
    for (const box of document.querySelectorAll('#options input')) box.checked = ${JSON.stringify(options)}.includes(box.value);
    const files = ${JSON.stringify(given)}.map((f) => ({ name: f.name, bytes: Uint8Array.from(atob(f.data), (c) => c.charCodeAt(0)) }));
    pexloPage.waits = 0;
    window.before = { out: pexloPage.outputText('out').length, err: pexloPage.outputText('err').length };
    window.started = performance.now();
    window.run = pexloPage.showFiles(files).then((status) => ({ status, ms: performance.now() - started }));
    window.run.then(() => { window.runDone = window.run; });
    return 0; })()`);
  // A key at each wait, as --keys types them; then Space, as the Linux
  // program gets it at every wait once its keys are used up.
  let waits = 0;
  for (const queue = [...keys]; ;) {
    const [now, done] = await page.evaluate('[pexloPage.waits, window.runDone === window.run]');
    if (done) break;
    if (now > waits) {
      waits = now;
      await page.key(...Keys[queue.shift() || 'space']);
    }
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  const { status, ms } = await page.evaluate('window.run');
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
  return { status, ms, ...result, zip: Buffer.from(result.zip, 'base64') };
}

function assertSame(onPage, onLinux, names) {
  assert.equal(onPage.status, onLinux.status, 'exit status');
  assert.equal(onPage.out, onLinux.out, 'program messages');
  assert.equal(onPage.err, onLinux.err, 'host messages');
  assert.ok(onPage.shot === onLinux.shot, 'the canvas differs from the snapshot');
  for (const name of names) {
    assert.ok(onLinux.saved[name], `${name} not saved on Linux`);
    assert.ok(onPage.saved[name]?.equals(onLinux.saved[name]), `${name} differs`);
  }
}

const server = await serve(pageDir);
const browser = Browser.launch(chromium);
const watchdog = setTimeout(() => {
  console.log('FAILED: the page did not finish in time');
  browser.child.kill('SIGKILL');
  process.exit(1);
}, 180000);
try {
  const page = await browser.newPage();
  const started = Date.now();
  await page.open(`http://127.0.0.1:${server.address().port}/`);
  await page.evaluate('pexloPage.ready');
  console.log(`page loaded and usage shown in ${Date.now() - started} ms (in the page: ${Math.round(await page.evaluate('pexloPage.readyAt'))} ms)`);

  await check('the usage text, Japanese decoded, as the Linux program prints it', async () => {
    const usage = spawnSync(pexlo, [], { env: { ...process.env, LC_ALL: 'C.UTF-8' }, encoding: 'utf8' }).stdout;
    assert.ok(usage.includes('壁紙モード'), 'the Linux usage text is not Japanese');
    assert.equal(await page.evaluate("pexloPage.outputText('out')"), usage);
  });

  const samples = fs.readdirSync(`${sourceDir}/samples`).filter((n) => /\.bmp$/i.test(n)).sort().map((n) => `${sourceDir}/samples/${n}`);
  const names = samples.map((f) => path.basename(f).replace(/\.bmp$/i, '.MGG'));
  await check(`the ${samples.length} samples in one drop (-r -s -z): canvas, MGG files, zip, messages`, async () => {
    const onPage = await pageRun(page, samples, ['-r', '-s', '-z']);
    console.log(`  converted in ${Math.round(onPage.ms)} ms on the page`);
    assertSame(onPage, linux(samples, ['-r', '-s', '-z', ...samples.map((f) => path.basename(f))]), names);
    const zipped = ZipEntries(onPage.zip);
    for (const name of names) assert.ok(zipped[name]?.equals(onPage.saved[name]), `${name} in the zip`);
  });

  for (const sample of samples) {
    const tall = Math.abs(fs.readFileSync(sample).readInt32LE(22)) > 240;  // scrolled, waiting for keys
    const keys = tall ? [...Array(20).fill('down'), 'up', 'space'] : [];
    const name = path.basename(sample);
    await check(`${name} (-r -s${tall ? ', scrolled by keys' : ''})`, async () => {
      const onPage = await pageRun(page, [sample], ['-r', '-s'], keys);
      const onLinux = linux([sample], ['-r', '-s', ...(keys.length ? [`--keys=${keys.join(',')}`] : []), name]);
      assertSame(onPage, onLinux, [name.replace(/\.bmp$/i, '.MGG')]);
      // The status reads as the window's title does.
      const rows = tall ? ' \u2014 rows \\d+\u2013\\d+ of \\d+' : '';
      assert.match(onPage.shown, new RegExp(`^${name}${rows} \u2014 (battery|external power), (fast|slow)$`), 'status');
      if (/TALL/.test(name) && screenshot) await page.send('Page.captureScreenshot').then(({ data }) => fs.writeFileSync(screenshot, Buffer.from(data, 'base64')));
    });
  }

  const bad = fs.readdirSync(`${sourceDir}/tests/bad`).filter((n) => /\.(bmp|mgg)$/i.test(n)).sort().map((n) => `${sourceDir}/tests/bad/${n}`);
  await check(`${bad.length} bad files in one drop: the program's messages, the page still working`, async () => {
    const onPage = await pageRun(page, bad, ['-r', '-s', '-z']);
    assertSame(onPage, linux(bad, ['-r', '-s', '-z', ...bad.map((f) => path.basename(f))]), []);
    assert.equal(await page.evaluate('1 + 1'), 2);
  });

  await check('a drop while a picture waits for keys ends that run with Esc and shows the new one', async () => {
    const tall = fs.readFileSync(`${sourceDir}/samples/TALL8.BMP`).toString('base64');
    await page.evaluate(`for (const box of document.querySelectorAll('#options input')) box.checked = ['-r', '-s'].includes(box.value);
      pexloPage.waits = 0; window.first = pexloPage.showFiles([{ name: 'TALL8.BMP',
      bytes: Uint8Array.from(atob('${tall}'), (c) => c.charCodeAt(0)) }]); 0`);
    while (!(await page.evaluate('pexloPage.waits'))) await new Promise((resolve) => setTimeout(resolve, 5));
    const tile = `${sourceDir}/samples/TILE4.BMP`;
    const onPage = await pageRun(page, [tile], ['-r', '-s']);
    assert.equal(await page.evaluate('window.first'), 0, 'the run ended by Esc');
    assertSame(onPage, linux([tile], ['-r', '-s', 'TILE4.BMP']), ['TILE4.MGG']);
  });

  await check('a file whose name begins with "-" is left out, never read as an option', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pexlo-web-'));
    fs.copyFileSync(`${sourceDir}/samples/TILE4.BMP`, `${dir}/-w.bmp`);
    const onPage = await pageRun(page, [`${dir}/-w.bmp`], ['-r', '-s']);
    fs.rmSync(dir, { recursive: true, force: true });
    assert.equal(onPage.status, 1);
    assert.equal(onPage.out, '');
    assert.equal(onPage.err, 'pexlo: -w.bmp: left out: the program would read a name beginning with "-" as an option\n');
  });

  // One name in code page 932, and two with a character it lacks (one beyond
  // U+FFFF), which the Linux program sees under an alias.
  await check('pictures named in other than ASCII: shown, saved and downloaded under the names Linux gives', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pexlo-web-'));
    const files = [['TILE4.BMP', 'caf\u00e9.bmp'], ['RINGS8.BMP', '\u590f\u4f11\u307f.bmp'],
      ['CHECK1.BMP', '\u{1f600}.bmp']].map(([sample, name]) => {
      fs.copyFileSync(`${sourceDir}/samples/${sample}`, `${dir}/${name}`);
      return `${dir}/${name}`;
    });
    const before = new Set(await page.evaluate('[...pexloPage.saved().keys()]'));
    const onPage = await pageRun(page, files, ['-r', '-s']);
    const onLinux = linux(files, ['-r', '-s', ...files.map((f) => path.basename(f))]);
    fs.rmSync(dir, { recursive: true, force: true });
    assert.ok(onLinux.saved['\u590f\u4f11\u307f.MGG'], 'the Linux program names the MGG file in Japanese');
    const added = Object.keys(onPage.saved).filter((name) => !before.has(name));
    assert.deepEqual(added.sort(), Object.keys(onLinux.saved).sort(), 'the MGG files saved');
    assertSame(onPage, onLinux, Object.keys(onLinux.saved));
    // Each MGG file's button downloads it under its name.
    const downloads = await page.evaluate(`(async () => {
      const clicked = [];
      const click = HTMLAnchorElement.prototype.click;
      HTMLAnchorElement.prototype.click = function () { clicked.push({ name: this.download, href: this.href }); };
      for (const button of document.querySelectorAll('#downloads button.mgg'))
        if (${JSON.stringify(Object.keys(onLinux.saved))}.includes(button.textContent)) button.click();
      HTMLAnchorElement.prototype.click = click;
      const base64 = (bytes) => { let s = ''; for (const b of bytes) s += String.fromCharCode(b); return btoa(s); };
      const got = {};
      for (const { name, href } of clicked) got[name] = base64(new Uint8Array(await (await fetch(href)).arrayBuffer()));
      return got; })()`);
    assert.deepEqual(Object.keys(downloads).sort(), Object.keys(onLinux.saved).sort(), 'the downloads');
    for (const name in downloads) assert.ok(Buffer.from(downloads[name], 'base64').equals(onLinux.saved[name]), `${name} downloaded`);
  });

  await check('no error thrown on the page', async () => assert.deepEqual(page.errors, []));
} catch (error) {
  failures++;
  console.log(`FAILED: ${error.stack}\n${browser.log.slice(-2000)}`);
} finally {
  clearTimeout(watchdog);
  await browser.close();
  server.close();
}
process.exit(failures ? 1 : 0);
