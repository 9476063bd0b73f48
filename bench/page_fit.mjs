// The page's fitted pictures against the Linux build's: every picture of
// FOLDER converted on the page (decoded by headless chromium) and by PEXLO
// (decoded by libvips), fitted inside the screen and covering it, and the
// share of the 640 x 240 screen pixels that differ between the two MGG files
// of each picture; also the page's time a picture.
//   node bench/page_fit.mjs PEXLO PAGE-DIR CHROMIUM FOLDER [RUNS]
import fs from 'node:fs';
import path from 'node:path';
import { Browser } from '../web/cdp.mjs';
import { serve } from '../web/serve.mjs';
import { DifferingShare, Linux, LinuxCentres, PageRun } from '../web/test_support.mjs';

const [program, pageDir, chromium, folder, runs = '3'] = process.argv.slice(2);
const pexlo = path.resolve(program);
const files = fs.readdirSync(folder).filter((n) => !n.startsWith('.') && !/\.mgg$/i.test(n)).sort().map((n) => path.join(folder, n));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await serve(pageDir);
const browser = Browser.launch(chromium);
try {
  const page = await browser.newPage();
  await page.open(`http://127.0.0.1:${server.address().port}/`);
  await page.evaluate('pexloPage.ready');
  // Where the Linux build does not yet lay a fitted picture in the middle of
  // the screen, both are compared tiled (-w), where neither does.
  const tile = LinuxCentres(pexlo, new URL('../web/fixtures/anim.gif', import.meta.url).pathname) ? [] : ['-w'];
  console.log(`${files.length} pictures of ${folder}; ${tile.length ? 'compared tiled (-w): the Linux build does not yet lay them in the middle' : 'laid in the middle of the screen'}`);
  for (const [fit, flag] of [[1, '--fit'], [2, '--fit=fill']]) {
    const times = [];
    let onPage;
    for (let run = 0; run < Number(runs); ++run) {
      await page.evaluate('pexloPage.saved().clear()');
      onPage = await PageRun(page, files, ['-s', '-z', ...tile], [], { fit, decode: true });
      times.push(onPage.ms / files.length);
    }
    const onLinux = Linux(pexlo, files, [flag, '-s', '-z', ...tile, ...files.map((f) => path.basename(f))]);
    const shares = [];
    for (const name of Object.keys(onLinux.saved).sort()) {
      if (!onPage.saved[name]) {
        console.log(`  ${name}: not made on the page`);
        continue;
      }
      const share = DifferingShare(onPage.saved[name], onLinux.saved[name]);
      shares.push(share);
      console.log(`  ${flag.padEnd(10)} ${name.padEnd(28)} ${share.toFixed(2).padStart(6)} %`);
    }
    if (Object.keys(onLinux.saved).length < files.length) console.log(`  ${files.length - Object.keys(onLinux.saved).length} pictures not made on Linux`);
    const over = shares.filter((s) => s >= 5).length;
    console.log(`${flag}: screen pixels differing from Linux: median ${median(shares).toFixed(2)} %, `
      + `mean ${(shares.reduce((a, b) => a + b, 0) / shares.length).toFixed(2)} %, min ${Math.min(...shares).toFixed(2)} %, `
      + `max ${Math.max(...shares).toFixed(2)} %; ${over} of ${shares.length} at 5 % or more`);
    console.log(`${flag}: page time a picture over ${runs} runs: median ${median(times).toFixed(1)} ms, `
      + `min ${Math.min(...times).toFixed(1)} ms, max ${Math.max(...times).toFixed(1)} ms`);
  }
} finally {
  await browser.close();
  server.close();
}
