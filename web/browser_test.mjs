// The page in a real browser: node browser_test.mjs PEXLO PAGE-DIR CHROMIUM
// SOURCE-DIR [SCREENSHOT.png]. Loads the page from the local server, drops
// pictures, types keys, and compares the canvas, the MGG files, the
// messages and the exit statuses with those of the Linux program PEXLO;
// then its pictures of other formats (browser_pictures.mjs), its tone
// controls (browser_tone.mjs), its screen on every screen and its keys
// (browser_layout.mjs), and the page offline (browser_offline.mjs).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { CheckLayout } from './browser_layout.mjs';
import { CheckOffline } from './browser_offline.mjs';
import { CheckPictures } from './browser_pictures.mjs';
import { CheckTone } from './browser_tone.mjs';
import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';
import { AssertSame, Linux, PageRun, ZipEntries } from './test_support.mjs';

const [program, pageDir, chromium, sourceDir, screenshot] = process.argv.slice(2);
const pexlo = path.resolve(program);
const linux = (files, args) => Linux(pexlo, files, args);
let failures = 0;

async function check(what, body) {
  try {
    await body();
    console.log(`ok: ${what}`);
  } catch (error) {
    failures++;
    console.log(`FAILED: ${what}\n${error.message}`);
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

  await check('the usage text, Japanese decoded, as the Linux program prints it, folded under its heading', async () => {
    const usage = spawnSync(pexlo, [], { env: { ...process.env, LC_ALL: 'C.UTF-8' }, encoding: 'utf8' }).stdout;
    assert.ok(usage.includes('壁紙モード'), 'the Linux usage text is not Japanese');
    assert.equal(await page.evaluate("pexloPage.outputText('out')"), usage);
    const [folded, open, messages] = await page.evaluate(`[document.getElementById('usage-text').textContent,
      document.getElementById('usage').open, document.getElementById('output').textContent]`);
    assert.equal(folded, usage);
    assert.equal(open, false, 'the usage text is folded');
    assert.equal(messages, '', 'the message panel opens empty');
  });

  const samples = fs.readdirSync(`${sourceDir}/samples`).filter((n) => /\.bmp$/i.test(n)).sort().map((n) => `${sourceDir}/samples/${n}`);
  const names = samples.map((f) => path.basename(f).replace(/\.bmp$/i, '.MGG'));
  await check(`the ${samples.length} samples in one drop (-r -s -z): canvas, MGG files, zip, messages`, async () => {
    const onPage = await PageRun(page, samples, ['-r', '-s', '-z']);
    console.log(`  converted in ${Math.round(onPage.ms)} ms on the page`);
    AssertSame(onPage, linux(samples, ['-r', '-s', '-z', ...samples.map((f) => path.basename(f))]), names);
    const zipped = ZipEntries(onPage.zip);
    for (const name of names) {
      assert.ok(zipped[name]?.bytes.equals(onPage.saved[name]), `${name} in the zip`);
      assert.ok(Math.abs(zipped[name].dated - Date.now()) < 120000, `${name} dated ${zipped[name].dated}, not now`);
    }
  });

  for (const sample of samples) {
    const tall = Math.abs(fs.readFileSync(sample).readInt32LE(22)) > 240;  // scrolled, waiting for keys
    const keys = tall ? [...Array(20).fill('down'), 'up', 'space'] : [];
    const name = path.basename(sample);
    await check(`${name} (-r -s${tall ? ', scrolled by keys' : ''})`, async () => {
      const onPage = await PageRun(page, [sample], ['-r', '-s'], keys);
      const onLinux = linux([sample], ['-r', '-s', ...(keys.length ? [`--keys=${keys.join(',')}`] : []), name]);
      AssertSame(onPage, onLinux, [name.replace(/\.bmp$/i, '.MGG')]);
      // The status reads as the window's title does.
      const rows = tall ? ' \u2014 rows \\d+\u2013\\d+ of \\d+' : '';
      assert.match(onPage.shown, new RegExp(`^${name}${rows} \u2014 (battery|external power), (fast|slow)$`), 'status');
      if (/TALL/.test(name) && screenshot) await page.send('Page.captureScreenshot').then(({ data }) => fs.writeFileSync(screenshot, Buffer.from(data, 'base64')));
    });
  }

  const bad = fs.readdirSync(`${sourceDir}/tests/bad`).filter((n) => /\.(bmp|mgg)$/i.test(n)).sort().map((n) => `${sourceDir}/tests/bad/${n}`);
  await check(`${bad.length} bad files in one drop: the program's messages, the page still working`, async () => {
    const onPage = await PageRun(page, bad, ['-r', '-s', '-z']);
    AssertSame(onPage, linux(bad, ['-r', '-s', '-z', ...bad.map((f) => path.basename(f))]), []);
    assert.equal(await page.evaluate('1 + 1'), 2);
  });

  await check('a drop while a picture waits for keys ends that run with Esc and shows the new one', async () => {
    const tall = fs.readFileSync(`${sourceDir}/samples/TALL8.BMP`).toString('base64');
    await page.evaluate(`for (const box of document.querySelectorAll('#options input')) box.checked = ['-r', '-s'].includes(box.value);
      pexloPage.waits = 0; window.first = pexloPage.showFiles([{ name: 'TALL8.BMP',
      bytes: Uint8Array.from(atob('${tall}'), (c) => c.charCodeAt(0)) }]); 0`);
    while (!(await page.evaluate('pexloPage.waits'))) await new Promise((resolve) => setTimeout(resolve, 5));
    const tile = `${sourceDir}/samples/TILE4.BMP`;
    const onPage = await PageRun(page, [tile], ['-r', '-s']);
    assert.equal(await page.evaluate('window.first'), 0, 'the run ended by Esc');
    AssertSame(onPage, linux([tile], ['-r', '-s', 'TILE4.BMP']), ['TILE4.MGG']);
  });

  await check('a file whose name begins with "-" is left out, never read as an option', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pexlo-web-'));
    fs.copyFileSync(`${sourceDir}/samples/TILE4.BMP`, `${dir}/-w.bmp`);
    const onPage = await PageRun(page, [`${dir}/-w.bmp`], ['-r', '-s']);
    fs.rmSync(dir, { recursive: true, force: true });
    assert.equal(onPage.status, 1);
    assert.equal(onPage.out, '');
    assert.equal(onPage.err, 'pexlo: -w.bmp: left out: the program would read a name beginning with "-" as an option\n');
  });

  await check('a picture saved over the MGG file dropped beside it is saved again when dropped alone', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pexlo-web-'));
    fs.copyFileSync(`${sourceDir}/samples/TILE4.BMP`, `${dir}/TILE4.BMP`);
    fs.writeFileSync(`${dir}/TILE4.MGG`, Buffer.concat([Buffer.from([0, 1, 0xf0, 0]), Buffer.alloc(240 * 256)]));
    const beside = await PageRun(page, [`${dir}/TILE4.BMP`, `${dir}/TILE4.MGG`], ['-r', '-s']);
    const alone = await PageRun(page, [`${dir}/TILE4.BMP`], ['-r', '-s']);
    fs.rmSync(dir, { recursive: true, force: true });
    assert.equal(beside.err, '', 'saved over the MGG file dropped');
    AssertSame(alone, linux([`${sourceDir}/samples/TILE4.BMP`], ['-r', '-s', 'TILE4.BMP']), ['TILE4.MGG']);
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
    const onPage = await PageRun(page, files, ['-r', '-s']);
    const onLinux = linux(files, ['-r', '-s', ...files.map((f) => path.basename(f))]);
    fs.rmSync(dir, { recursive: true, force: true });
    assert.ok(onLinux.saved['\u590f\u4f11\u307f.MGG'], 'the Linux program names the MGG file in Japanese');
    const added = Object.keys(onPage.saved).filter((name) => !before.has(name));
    assert.deepEqual(added.sort(), Object.keys(onLinux.saved).sort(), 'the MGG files saved');
    AssertSame(onPage, onLinux, Object.keys(onLinux.saved));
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

  const context = { browser, page, check, linux, pexlo, sourceDir, pageDir: path.resolve(pageDir), server };
  await CheckPictures(context);
  await CheckTone(context);
  await CheckLayout(context);
  await CheckOffline(context);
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
