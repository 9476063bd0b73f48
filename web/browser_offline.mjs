// The browser test's page without its server: reloaded from what its
// service worker keeps; opened as a file; and the files that make it an
// app (its manifest and icons).
import assert from 'node:assert/strict';
import { serve } from './serve.mjs';
import { AssertSame, PageRun } from './test_support.mjs';

// Resolves once the service worker controls the page, to the files it keeps.
const Kept = `navigator.serviceWorker.ready.then(async () => {
  while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 10));
  return (await (await caches.open('pexlo-page')).keys()).map((request) => new URL(request.url).pathname);
})`;

export async function CheckOffline({ browser, check, linux, sourceDir, pageDir, server }) {
  await check('once loaded, the page works with its server gone: reloaded, it shows its usage text and converts', async () => {
    const own = await serve(pageDir);  // an origin of its own, whose server then goes
    const page = await browser.newPage();
    try {
      await page.open(`http://127.0.0.1:${own.address().port}/`);
      await page.evaluate('pexloPage.ready');
      const kept = await page.evaluate(Kept);
      for (const file of ['/', '/pexlo.js', '/pexlo.wasm', '/page.js', '/manifest.webmanifest']) assert.ok(kept.includes(file), `${file} kept`);
      own.close();
      own.closeAllConnections();
      await page.reload();
      await page.evaluate('pexloPage.ready');
      assert.match(await page.evaluate("pexloPage.outputText('out')"), /壁紙モード/, 'the usage text');
      const tile = `${sourceDir}/samples/TILE4.BMP`;
      AssertSame(await PageRun(page, [tile], ['-r', '-s']), linux([tile], ['-r', '-s', 'TILE4.BMP']), ['TILE4.MGG']);
      assert.deepEqual(page.errors, []);
    } finally {
      own.close();
      await page.close();
    }
  });

  await check('opened as a file, the page says to serve it', async () => {
    const page = await browser.newPage();
    try {
      await page.open(`file://${pageDir}/index.html`);
      const [hidden, text, status] = await page.evaluate(`(() => { const line = document.getElementById('serve');
        return [line.hidden, line.textContent, document.getElementById('status').textContent]; })()`);
      assert.equal(hidden, false, 'the line shows');
      assert.match(text, /\.\/run\.sh --web/);
      assert.equal(status, 'not loaded');
      assert.deepEqual(page.errors, []);
    } finally {
      await page.close();
    }
  });

  await check('the favicon, the icons and the manifest are served, so that the page can be installed', async () => {
    const base = `http://127.0.0.1:${server.address().port}/`;
    const manifest = await (await fetch(`${base}manifest.webmanifest`)).json();
    assert.equal(manifest.display, 'standalone');
    for (const { src, sizes, type } of manifest.icons) {
      const response = await fetch(base + src);
      assert.equal(response.status, 200, src);
      assert.equal(response.headers.get('content-type'), type, src);
      const png = Buffer.from(await response.arrayBuffer());
      assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes, src);
    }
    const icon = await fetch(`${base}favicon.ico`);
    assert.equal(icon.status, 200, 'favicon.ico');
    assert.equal(Buffer.from(await icon.arrayBuffer()).readUInt16LE(2), 1, 'an icon file');
  });
}
