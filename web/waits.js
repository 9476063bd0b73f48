// What the program waits for, told in one line by the canvas: the keys that
// act at this wait, worked out from the options of the run, the picture
// shown and what the program printed since its last wait.
'use strict';
const WaitTexts = {
  scroll: 'Waiting for a key: \u2191 and \u2193 scroll, Space goes on, Esc ends the run',
  next: 'Waiting for a key (-k): any key goes on, Esc ends the run',
  ends: 'Waiting for a key (-k): any key ends the run',
  any: 'Waiting for a key: any key goes on',
};

// The kind of wait: a tall picture's scrolling, until Space or Esc ends it;
// the waits after a message asking for a key, which take any key; the -k
// wait after each picture, where Esc ends the run, and any key after Esc
// has ended the scrolling.
function WaitKind({ options, shown, printed, scrollEnd }) {
  if (/(Please push any key|can't open|isn't MGG format)\s*$/.test(printed)) return 'any';
  const tiled = options.includes('-w') && shown.width < 640;
  if (shown.height > 240 && !options.includes('-z') && !tiled && !scrollEnd) return 'scroll';
  if (options.includes('-k')) return scrollEnd === 'Escape' ? 'ends' : 'next';
  return 'any';
}

class WaitLine {
  constructor(line) {
    this.line = line;
    this.options = [];
    this.kind = null;  // the wait going on, if any
    this.scrolling = false;  // a tall picture is being scrolled, between its waits too
    this.scrollEnd = null;  // the key that ended the scrolling of the picture shown
    this.onChange = () => {};
  }

  beginRun(options) {
    this.options = options;
    this.picture();
  }

  endRun() {
    this.scrolling = false;
    this.set(null);
  }

  // A picture has been opened: it starts at its top, not yet scrolled.
  picture() {
    this.scrollEnd = null;
  }

  begin(shown, printed) {
    const kind = WaitKind({ options: this.options, shown, printed, scrollEnd: this.scrollEnd });
    this.scrolling = kind === 'scroll';
    this.set(kind);
  }

  // A key typed (its KeyboardEvent code) ends the wait; Space and Esc end
  // the scrolling.
  typed(code) {
    if (this.scrolling && (code === 'Space' || code === 'Escape')) {
      this.scrollEnd = code;
      this.scrolling = false;
    }
    this.set(null);
  }

  set(kind) {
    this.kind = kind;
    this.line.textContent = kind ? WaitTexts[kind] : '';
    this.onChange();
  }
}

if (typeof module !== 'undefined') module.exports = { WaitKind, WaitTexts };
