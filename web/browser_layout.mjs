// The browser test's screen on every screen: the canvas at 8 : 3 on a
// desktop, a laptop and a phone; the line that says what a wait takes; keys
// reaching the program without a click; a phone's buttons and swipes.
import assert from 'node:assert/strict';
import { AssertSame, Keys, PageRun } from './test_support.mjs';

const Views = [[1400, 900, false], [1024, 768, false], [390, 844, true]];

// The content boxes of the screen and of the original beside it, the width
// the page is laid out at, and whether the touch buttons show, once the
// page has been laid out again.
const Measure = `new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
  const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.width - 8, r.height - 8]; };
  const main = document.querySelector('main');
  resolve({ screen: box('screen'), original: box('original'), layout: innerWidth,
            room: main.clientWidth - 8, touch: getComputedStyle(document.getElementById('touch')).display });
})))`;

// Where an element's middle lies in the viewport.
const Middle = (page, selector) => page.evaluate(`(() => {
  const r = document.querySelector('${selector}').getBoundingClientRect();
  return [r.x + r.width / 2, r.y + r.height / 2, r.height]; })()`);

export async function CheckLayout({ page, check, linux, sourceDir }) {
  const tall = `${sourceDir}/samples/TALL8.BMP`, small = `${sourceDir}/samples/TILE4.BMP`;
  await PageRun(page, [small], ['-r']);  // a picture shown beside the screen
  for (const [width, height, mobile] of Views) {
    await check(`at ${width} x ${height}${mobile ? ', a touch screen' : ''}: the screen and the original at 8 : 3, `
      + `the largest whole scale that fits or the whole width below 640 pixels`, async () => {
      await page.view(width, height, mobile);
      const m = await page.evaluate(Measure);
      console.log(`  screen ${m.screen.map((n) => n.toFixed(1)).join(' x ')} in ${m.room} pixels of room`);
      assert.equal(m.layout, width, 'laid out at the viewport\'s width');
      const [w, h] = m.screen;
      assert.ok(Math.abs((w * 3) / 8 - h) <= 1, `${w} x ${h} is not 8 : 3`);
      if (m.room >= 640) assert.equal(w, 640 * Math.floor(m.room / 640), 'the largest whole scale');
      else assert.ok(Math.abs(w - m.room) <= 1, 'the whole width');
      assert.deepEqual(m.original, m.screen, 'the original at the same size');
      assert.equal(m.touch, mobile ? 'flex' : 'none', 'the touch buttons');
    });
  }

  await check('on a touch screen the buttons and swipes type the keys: a tall picture scrolled as Linux scrolls it', async () => {
    const onPage = await PageRun(page, [tall], ['-r', '-s'], async (wait) => {
      if (wait > 1) return;
      for (const selector of ['[data-code=ArrowDown]', '[data-code=ArrowDown]']) await page.tap(...await Middle(page, `#touch ${selector}`));
      // Up the screen by eight steps of five rows and a half: the browser
      // holds back the first few pixels of a move.
      const [x, y, screenHeight] = await Middle(page, '#screen');
      const step = (screenHeight - 8) / 240 * 5;
      await page.swipe([0, 3, 6, 8.5].map((steps) => [x, y + 4 * step - steps * step]));
      await page.tap(...await Middle(page, '#touch [data-code=ArrowUp]'));
      await page.tap(...await Middle(page, '#touch [data-code=Space]'));
    });
    const keys = [...Array(10).fill('down'), 'up', 'space'].join(',');
    AssertSame(onPage, linux([tall], ['-r', '-s', `--keys=${keys}`, 'TALL8.BMP']), ['TALL8.MGG']);
  });
  await page.view(...Views[0]);

  await check('the line by the canvas says what each wait takes, and keys reach the program without a click', async () => {
    const runs = [
      { keys: ['down', 'space', 'space'], lines: ['scroll', 'scroll', 'next'] },
      { keys: ['esc', 'space'], lines: ['scroll', 'ends'] },
    ];
    const texts = await page.evaluate('WaitTexts');
    for (const run of runs) {
      const queue = [...run.keys];
      // Nothing focused first, then a check box, whose Space the program takes.
      const onPage = await PageRun(page, [tall], ['-k', '-r', '-s'], async (wait) => {
        await page.evaluate(wait === 1 ? 'document.activeElement.blur()' : "document.querySelector('#options input').focus()");
        await page.key(...Keys[queue.shift()]);
      });
      assert.deepEqual(onPage.lines, run.lines.map((kind) => texts[kind]), 'the wait lines');
      AssertSame(onPage, linux([tall], ['-k', '-r', '-s', `--keys=${run.keys.join(',')}`, 'TALL8.BMP']), ['TALL8.MGG']);
      assert.equal(await page.evaluate("document.querySelector('#options input').checked"), true, '-k untouched');
      assert.equal(await page.evaluate("document.getElementById('wait').textContent"), '', 'no line once the run is over');
    }
    const diagnostics = await PageRun(page, [small], ['-d', '-r']);
    assert.deepEqual(diagnostics.lines, [texts.any], '-d: any key goes on');
  });
}
