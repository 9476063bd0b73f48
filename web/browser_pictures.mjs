// The browser test's pictures of other formats: decoded by the browser and
// made as the Linux decoder makes them, byte for byte for pictures inside
// the screen from lossless formats, within a few pixels for photographs.
import assert from 'node:assert/strict';
import path from 'node:path';
import { AssertCentredAs, AssertSame, DifferingShare, LinuxCentres, PageRun, SavedOf } from './test_support.mjs';

const Lossless = { 'alpha.png': [200, 120], 'anim.gif': [160, 80], 'drawing.webp': [240, 80], 'rle.bmp': [184, 96] };
const Photographs = ['photo.jpg', 'scene.avif', 'turned.jpg'];

export async function CheckPictures({ page, check, linux, pexlo, sourceDir }) {
  const fixture = (name) => `${sourceDir}/web/fixtures/${name}`;
  const lossless = Object.keys(Lossless).map(fixture);
  const photographs = Photographs.map(fixture);
  const centres = LinuxCentres(pexlo, fixture('anim.gif'));
  console.log(`  the Linux build ${centres ? 'lays' : 'does not yet lay'} a fitted picture in the middle of the screen`);

  await check('JPEG, AVIF, PNG with transparency, lossless WebP, animated GIF and RLE BMP pictures dropped together give MGG '
    + 'files; those inside the screen from lossless formats are the Linux build\'s (--decode on the page, --fit on Linux)', async () => {
    const all = [...photographs, ...lossless];
    await page.evaluate('pexloPage.saved().clear()');
    const onPage = await PageRun(page, all, ['-r', '-s'], [], { decode: true });
    assert.equal(onPage.status, 0, 'status');
    assert.equal(onPage.out + onPage.err, '', 'messages');
    assert.equal(Object.keys(onPage.saved).length, all.length, 'MGG files saved');
    for (const file of lossless) {
      const alone = SavedOf(linux([file], ['--fit', '-r', '-s', path.basename(file)]).saved, file);
      if (centres) assert.ok(SavedOf(onPage.saved, file).equals(alone), `${path.basename(file)} differs from Linux's`);
      else AssertCentredAs(SavedOf(onPage.saved, file), alone, Lossless[path.basename(file)]);
    }
    // Beside the screen, the last picture as the browser shows it, in the same place.
    const original = await page.evaluate(`new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
      const canvas = document.getElementById('original'), scale = canvas.width / 640;
      const at = (x, y) => Array.from(canvas.getContext('2d').getImageData(x * scale, y * scale, 1, 1).data);
      resolve({ shown: !canvas.parentElement.hidden, middle: at(320, 120), corner: at(10, 10) });
    })))`);
    assert.ok(original.shown, 'the original is shown');
    assert.deepEqual(original.corner, [255, 255, 255, 255], 'white beside the picture');
    assert.notDeepEqual(original.middle, [255, 255, 255, 255], 'the picture in the middle');
  });

  await check('-w: the fitted pictures handed over as they are, tiled by the program: canvas, MGG files and -d lines as on Linux', async () => {
    const onPage = await PageRun(page, lossless, ['-r', '-s', '-w', '-d'], [], { decode: true });
    const onLinux = linux(lossless, ['--fit', '-r', '-s', '-w', '-d', ...lossless.map((f) => path.basename(f))]);
    AssertSame(onPage, onLinux, Object.keys(onLinux.saved));
    assert.equal(Object.keys(onLinux.saved).length, lossless.length, 'MGG files saved');
    const turned = fixture('turned.jpg');
    const upright = await PageRun(page, [turned], ['-r', '-w', '-d']);
    assert.equal(upright.out, linux([turned], ['--fit', '-r', '-w', '-d', 'turned.jpg']).out);
    assert.match(upright.out, /turned\.jpg is \( 180 \* 240 \) 24 bit plane BMP file/, 'the photograph turned upright');
  });

  await check('photographs fitted (inside, and fill) differ from the Linux build in under 5 % of the screen', async () => {
    const tile = centres ? [] : ['-w'];  // without the middle on Linux, compared as they are
    for (const [fit, flag] of [[1, '--fit'], [2, '--fit=fill']]) {
      const onPage = await PageRun(page, photographs, ['-r', '-s', ...tile], [], { fit });
      for (const file of photographs) {
        const onLinux = linux([file], [flag, '-r', '-s', ...tile, path.basename(file)]);
        const share = DifferingShare(SavedOf(onPage.saved, file), SavedOf(onLinux.saved, file));
        console.log(`  ${path.basename(file)} ${flag}: ${share.toFixed(2)} % of the screen differs`);
        assert.ok(share < 5, `${path.basename(file)}: ${share.toFixed(2)} % differs`);
      }
    }
  });

  await check('without --decode an RLE BMP is refused with the Linux line, while a JPEG beside it is shown', async () => {
    await page.evaluate('pexloPage.saved().clear()');
    const onPage = await PageRun(page, [fixture('photo.jpg'), fixture('rle.bmp')], ['-r', '-s']);
    const onLinux = linux([fixture('rle.bmp')], ['-r', '-s', 'rle.bmp']);
    assert.equal(onPage.status, 1, 'status');
    assert.equal(onPage.err, onLinux.err, 'the refusal');
    assert.deepEqual(Object.keys(onPage.saved), ['photo.MGG'], 'what is saved');
  });
}
