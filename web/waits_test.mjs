// The wait line's rules: which keys act at each wait the program makes.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';

const { WaitKind } = createRequire(import.meta.url)('./waits.js');

test('each wait is told by the options, the picture shown and what was printed', () => {
  const tall = { width: 640, height: 1000 }, narrow = { width: 320, height: 1000 }, small = { width: 320, height: 200 };
  const cases = [
    // A tall picture scrolls until Space or Esc, then -k waits; Esc there ends the run.
    [[], tall, '', null, 'scroll'],
    [['-k'], tall, '', null, 'scroll'],
    [['-k'], tall, '', 'Space', 'next'],
    [['-k'], tall, '', 'Escape', 'ends'],
    // Not scrolled: -z, or tiled as wallpaper when narrower than the screen.
    [['-k', '-z'], tall, '', null, 'next'],
    [['-z'], tall, '', null, 'any'],
    [['-k', '-w'], narrow, '', null, 'next'],
    [['-w'], tall, '', null, 'scroll'],
    [['-k'], small, '', null, 'next'],
    // The waits after a message: any key goes on, Esc too.
    [['-k', '-d'], tall, 'TALL8.BMP is ( 640 * 1000 ) 8 bit plane BMP file\nbiClrUsed = 0\nPlease push any key\n', null, 'any'],
    [['-k'], small, 'A.BMP can\'t open\n', null, 'any'],
    [['-k'], small, 'A.MGG isn\'t MGG format\n', null, 'any'],
    [['-k'], small, 'Save To MGG file mode\n', null, 'next'],
  ];
  for (const [options, shown, printed, scrollEnd, kind] of cases)
    assert.equal(WaitKind({ options, shown, printed, scrollEnd }), kind, JSON.stringify({ options, shown, printed, scrollEnd }));
});
