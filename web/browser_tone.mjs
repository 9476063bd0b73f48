// The browser test's tone controls: with a tone set, the page's screens and
// MGG files are the Linux build's for the options the page names (and
// --decode where it is ticked); a slider moved shows the picture on the
// screen again with the new tone, after a run and at a wait; back at no
// tone, pictures are as they were.
import assert from 'node:assert/strict';
import path from 'node:path';
import { AssertCentredAs, AssertSame, FollowRun, Keys, LinuxCentres, PageRun, PageState, SavedOf } from './test_support.mjs';

// The lossless pictures of other formats and their sizes, inside the screen.
const Lossless = { 'alpha.png': [200, 120], 'drawing.webp': [240, 80], 'rle.bmp': [184, 96] };

// Sets the tone controls as a person does, each change an input event, and
// resolves to the options the page names for the tone; the runs the
// changes begin are waited for, unless `wait` is false, and their time
// kept in window.toned (ms). gamma is its slider's place, a power of ten.
async function SetTone(page, tone, wait = true) {
  const { auto = false, gamma = 0, contrast = 0, brightness = 0, background = '#ffffff' } = tone;
  return page.evaluate(`(async () => {
    const set = (id, value, property = 'value') => {
      const input = document.getElementById(id);
      input[property] = value;
      input.dispatchEvent(new Event('input'));
    };
    const started = performance.now();
    set('tone-auto', ${auto}, 'checked');
    set('gamma', ${gamma});
    set('contrast', ${contrast});
    set('brightness', ${brightness});
    set('background', '${background}');
    if (${wait}) await pexloPage.idle();
    window.toned = performance.now() - started;
    return pexloPage.toneOptions(); })()`);
}

// Follows the runs the page has begun since a run followed, which
// answered that many waits, as FollowRun does.
async function FollowPage(page, keys, answered) {
  await page.evaluate(`window.run = pexloPage.idle().then((status) => ({ status, ms: 0 }));
    window.run.then(() => { window.runDone = window.run; }); 0`);
  return FollowRun(page, keys, answered);
}

export async function CheckTone({ page, check, linux, pexlo, sourceDir }) {
  const fixture = (name) => `${sourceDir}/web/fixtures/${name}`;
  // Of 1, 2, 4, 8 and 24 bits, in the order the page runs them.
  const samples = ['CHECK1.BMP', 'RAMP24.BMP', 'RINGS8.BMP', 'STEPS2.BMP', 'TALL8.BMP', 'TILE4.BMP'].map((n) => `${sourceDir}/samples/${n}`);
  const faded = fixture('faded.png');
  const centres = LinuxCentres(pexlo, fixture('anim.gif'));
  const names = (files) => files.map((f) => path.basename(f));
  // No picture on the screen, so that the controls set begin no run.
  const clear = () => page.evaluate('pexloPage.showFiles([])');

  await check('the tone controls open at no tone, and a tone set gives the Linux build\'s screens and MGG files for the '
    + 'options the page names: a PNG of the screen\'s size, lossless pictures over a grey background, and, with '
    + '--decode ticked, an RLE BMP and the BMP files the handheld shows, which are otherwise shown as stored', async () => {
    await clear();
    assert.deepEqual(await page.evaluate('pexloPage.toneOptions()'), []);
    const options = await SetTone(page, { auto: true, gamma: 0.18, contrast: 3, brightness: -10, background: '#808080' });
    assert.deepEqual(options, ['--tone=auto', '--gamma=1.5', '--contrast=3', '--brightness=-10', '--background=#808080']);
    const bmpNames = names(samples).map((n) => n.replace(/\.BMP$/, '.MGG'));
    const plain = linux(samples, ['-r', '-s', '-z', ...names(samples)]);
    const asStored = await PageRun(page, samples, ['-r', '-s', '-z']);
    AssertSame(asStored, plain, bmpNames);
    const decoded = await PageRun(page, samples, ['-r', '-s', '-z'], [], { decode: true });
    AssertSame(decoded, linux(samples, ['--decode', '-r', '-s', '-z', ...options, ...names(samples)]), bmpNames);
    assert.ok(bmpNames.every((n) => !plain.saved[n].equals(decoded.saved[n])), 'the tone changes every BMP file');

    const screenSized = await PageRun(page, [faded], ['-r', '-s', '-z']);
    AssertSame(screenSized, linux([faded], ['-s', '-z', '-r', ...options, 'faded.png']), ['faded.MGG']);

    const lossless = Object.keys(Lossless).map(fixture);
    const onPage = await PageRun(page, lossless, ['-r', '-s'], [], { decode: true });
    assert.equal(onPage.err, '', 'messages');
    for (const file of lossless) {
      const alone = SavedOf(linux([file], ['--fit', '-r', '-s', ...options, path.basename(file)]).saved, file);
      assert.ok(alone, `${path.basename(file)}: no MGG file on Linux`);
      if (centres) assert.ok(SavedOf(onPage.saved, file).equals(alone), `${path.basename(file)} differs from Linux's`);
      else AssertCentredAs(SavedOf(onPage.saved, file), alone, Lossless[path.basename(file)]);
    }
  });

  await check('after a run, each slider moved shows the picture on the screen again with the new tone and makes its MGG '
    + 'file again, as Linux makes it with those options, the original beside it all the while', async () => {
    await clear();
    await SetTone(page, {});
    const before = await PageRun(page, [faded], ['-r', '-s']);
    AssertSame(before, linux([faded], ['-r', '-s', 'faded.png']), ['faded.MGG']);
    // The original below stays in view all the while.
    await page.evaluate(`window.hidden = [];
      new MutationObserver(() => hidden.push(document.getElementById('original-box').hidden))
        .observe(document.getElementById('original-box'), { attributes: true }); 0`);
    for (const tone of [{ auto: true }, { auto: true, brightness: 25 }, { gamma: -0.3, contrast: -4 }]) {
      const options = await SetTone(page, tone);
      console.log(`  ${options.join(' ')}: shown again in ${Math.round(await page.evaluate('window.toned'))} ms`);
      const after = await PageState(page);
      const onLinux = linux([faded], ['-r', '-s', ...options, 'faded.png']);
      assert.ok(after.shot === onLinux.shot, `${options.join(' ')}: the canvas differs from the snapshot`);
      assert.ok(after.saved['faded.MGG'].equals(onLinux.saved['faded.MGG']), `${options.join(' ')}: faded.MGG differs`);
      assert.notEqual(after.shot, before.shot, `${options.join(' ')}: the screen unchanged`);
    }
    assert.deepEqual(await page.evaluate('window.hidden.filter((hidden) => hidden)'), [], 'the original hidden meanwhile');
    const photograph = await PageRun(page, [fixture('photo.jpg')], ['-r', '-s']);
    const options = await SetTone(page, { gamma: 0.2 });
    console.log(`  photo.jpg, 800 x 600, ${options.join(' ')}: shown again in ${Math.round(await page.evaluate('window.toned'))} ms`);
    assert.notEqual((await PageState(page)).shot, photograph.shot, 'the photograph unchanged');
  });

  await check('at a -k wait, a slider moved ends the run there and goes on from that picture in a new run, that and '
    + 'the pictures after it with the new tone', async () => {
    await clear();
    await SetTone(page, {});
    const files = [`${sourceDir}/samples/RAMP24.BMP`, faded];
    let options = null;
    const first = await PageRun(page, files, ['-k', '-r', '-s'], async (wait) => {
      if (wait === 1) options = await SetTone(page, { brightness: 30 }, false);
    }, { decode: true });
    assert.deepEqual(options, ['--brightness=30']);
    assert.equal(first.status, 0, 'the first run, ended by Esc');
    const shots = [];
    const again = await FollowPage(page, async () => {
      shots.push((await PageState(page)).shot);
      await page.key('Space', ' ', 32);
    }, first.lines.length);
    assert.equal(again.status, 0, 'the run that goes on');
    const alone = linux([files[0]], ['--decode', '-k', '-r', ...options, 'RAMP24.BMP']);
    assert.ok(shots[0] === alone.shot, 'RAMP24.BMP not shown again with the new tone');
    assert.notEqual(shots[0], linux([files[0]], ['-k', '-r', 'RAMP24.BMP']).shot, 'RAMP24.BMP as it was');
    AssertSame(again, linux(files, ['--decode', '-k', '-r', '-s', ...options, ...names(files)]), ['RAMP24.MGG', 'faded.MGG']);
  });

  await check('a slider moved at a wait on a BMP file the tone does not reach (no --decode) leaves the run going', async () => {
    await clear();
    await SetTone(page, {});
    const tall = `${sourceDir}/samples/TALL8.BMP`;
    const onPage = await PageRun(page, [tall], ['-r', '-s'], async (wait) => {
      if (wait === 1) await SetTone(page, { brightness: 30 }, false);
      await page.key(...Keys[wait === 1 ? 'down' : 'space']);
    });
    AssertSame(onPage, linux([tall], ['-r', '-s', '--brightness=30', '--keys=down,space', 'TALL8.BMP']), ['TALL8.MGG']);
  });

  await check('back at no tone, the samples are the Linux build\'s without a tone', async () => {
    await clear();
    await SetTone(page, { auto: true });
    await page.evaluate("document.getElementById('tone-reset').click(); pexloPage.idle()");
    assert.deepEqual(await page.evaluate('pexloPage.toneOptions()'), []);
    const onPage = await PageRun(page, samples, ['-r', '-s', '-z']);
    AssertSame(onPage, linux(samples, ['-r', '-s', '-z', ...names(samples)]), names(samples).map((n) => n.replace(/\.BMP$/, '.MGG')));
  });
}
