// The screen's size on the page, and its keys on a touch screen.
'use strict';

// The canvases keep the screen's 8 : 3 at the largest whole scale of its
// 640 x 240 pixels that fits the width the page has, and below 640 pixels
// shrink smoothly with it; resized tells their new size in CSS pixels.
function KeepScreenSize(container, canvases, resized) {
  const fit = () => {
    const style = getComputedStyle(container);
    const border = canvases[0].offsetWidth - canvases[0].clientWidth;
    const room = container.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - border;
    const scale = Math.floor(room / 640);
    const [width, height] = scale >= 1 ? [640 * scale, 240 * scale] : [Math.max(room, 64), Math.max(room, 64) * 3 / 8];
    for (const canvas of canvases) {
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
    }
    resized(width, height);
  };
  new ResizeObserver(fit).observe(container);
  fit();
}

// The buttons for the keys the program waits for, each typing its key as
// it is pressed, as a keyboard does; and swipes on the screen that scroll a
// tall picture five rows a step, as the arrows do.
function TouchKeys(buttons, screen, press, scrolling) {
  for (const button of buttons.querySelectorAll('button[data-code]')) {
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      press(button.dataset.code, button.dataset.key);
    });
  }
  document.addEventListener('touchstart', () => document.body.classList.add('touched'), { once: true, passive: true });
  let from = null;
  screen.addEventListener('touchstart', (e) => {
    from = e.touches.length === 1 ? e.touches[0].clientY : null;
  }, { passive: true });
  screen.addEventListener('touchmove', (e) => {
    if (from === null || !scrolling()) return;
    e.preventDefault();
    const step = (screen.clientHeight / 240) * 5;  // five rows of the screen
    const y = e.touches[0].clientY;
    // A finger moving up brings the rows below into view, as a page scrolls.
    for (; from - y >= step; from -= step) press('ArrowDown', 'ArrowDown');
    for (; y - from >= step; from += step) press('ArrowUp', 'ArrowUp');
  }, { passive: false });
  for (const end of ['touchend', 'touchcancel']) screen.addEventListener(end, () => { from = null; });
}
