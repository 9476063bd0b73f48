// The browser test's pictures of other formats: decoded by the browser and
// made as the Linux decoder makes them, byte for byte for pictures inside
// the screen from lossless formats, within a few pixels for photographs.
import assert from 'node:assert/strict';
import path from 'node:path';
import { AssertSame, DifferingPixels, DifferingShare, LinuxCentres, MggValues, PageRun } from './test_support.mjs';

const Lossless = { 'alpha.png': [200, 120], 'anim.gif': [160, 80], 'rle.bmp': [184, 96] };
const Photographs = ['photo.jpg', 'turned.jpg'];
const MggOf = (file) => path.basename(file).replace(/\.[^.]*$/, '.MGG');

// The page's screen is Linux's, the picture moved to the middle of a white
// screen: for the Linux build that still lays it at the top-left corner.
function AssertCentredAs(onPage, onLinux, [width, height]) {
  const left = (640 - width) >> 1, top = (240 - height) >> 1;
  assert.ok(left % 4 === 0 && top % 4 === 0, 'the dither differs where the corner is not 4 pixels apart');
  const page = MggValues(onPage), linux = MggValues(onLinux), expected = new Uint8Array(640 * 240);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) expected[(y + top) * 640 + x + left] = linux[y * 640 + x];
  assert.equal(DifferingPixels(page, expected), 0, 'pixels differ from the Linux picture, moved to the middle');
}

export async function CheckPictures({ page, check, linux, pexlo, sourceDir }) {
  const fixture = (name) => `${sourceDir}/web/fixtures/${name}`;
  const lossless = Object.keys(Lossless).map(fixture);
  const photographs = Photographs.map(fixture);
  const centres = LinuxCentres(pexlo, fixture('anim.gif'));
  console.log(`  the Linux build ${centres ? 'lays' : 'does not yet lay'} a fitted picture in the middle of the screen`);

  await check('a JPEG, a PNG with transparency, an animated GIF and an RLE BMP dropped together give MGG files; '
    + 'those inside the screen from lossless formats are the Linux build\'s (--decode on the page, --fit on Linux)', async () => {
    const all = [...photographs, ...lossless];
    const onPage = await PageRun(page, all, ['-r', '-s'], [], { decode: true });
    assert.equal(onPage.status, 0, 'status');
    assert.equal(onPage.out + onPage.err, '', 'messages');
    for (const file of all) assert.ok(onPage.saved[MggOf(file)], `${MggOf(file)} not saved`);
    for (const file of lossless) {
      const name = MggOf(file);
      const alone = linux([file], ['--fit', '-r', '-s', path.basename(file)]).saved[name];
      if (centres) assert.ok(onPage.saved[name].equals(alone), `${name} differs from Linux's`);
      else AssertCentredAs(onPage.saved[name], alone, Lossless[path.basename(file)]);
    }
  });

  await check('-w: the fitted pictures handed over as they are, tiled by the program: canvas, MGG files and -d lines as on Linux', async () => {
    const onPage = await PageRun(page, lossless, ['-r', '-s', '-w', '-d'], [], { decode: true });
    AssertSame(onPage, linux(lossless, ['--fit', '-r', '-s', '-w', '-d', ...lossless.map((f) => path.basename(f))]), lossless.map(MggOf));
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
        const share = DifferingShare(onPage.saved[MggOf(file)], onLinux.saved[MggOf(file)]);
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
    assert.ok(onPage.saved['photo.MGG'] && !onLinux.saved['rle.MGG'], 'what is saved');
  });
}
