// The picture as the browser shows it, beside the handheld's screen at the
// same size and in the same place: a fitted picture as it was fitted, a BMP
// as stored from its top-left corner, following the rows scrolled.
'use strict';
class OriginalView {
  constructor(canvas) {
    this.canvas = canvas;
    this.bitmap = null;
    this.plan = null;  // how a made picture was fitted; null for one shown as stored
    this.firstRow = 0;
    // The picture to show next: pictures are decoded for the view one at a
    // time, once a frame, and of a batch only the latest asked for.
    this.next = null;
    this.busy = false;
  }

  // A picture the program reads as stored, decoded here from the bytes that read() gives.
  showStored(read) {
    this.ask({ read });
  }

  // A made picture: its bitmap, at `scale` times its scaled size, handed
  // over; the plan it was fitted by, with centred telling where it lies.
  showMade(bitmap, plan) {
    this.ask({ bitmap, plan });
  }

  clear() {
    this.ask({});
  }

  // The view's pixels to one pixel of the screen.
  scale() {
    return this.canvas.width / 640;
  }

  ask(next) {
    if (this.next && this.next.bitmap) this.next.bitmap.close();
    this.next = next;
    if (!this.busy) {
      this.busy = true;
      requestAnimationFrame(() => this.update());
    }
  }

  async update() {
    const { read, bitmap = null, plan = null } = this.next;
    this.next = null;
    let shown = bitmap;
    if (read) {
      try {
        shown = await createImageBitmap(new Blob([read()]), { imageOrientation: 'from-image' });
      } catch {
        shown = null;  // no picture the browser reads, or no longer there: nothing to show
      }
    }
    if (this.next) {
      if (shown) shown.close();  // already replaced
      requestAnimationFrame(() => this.update());
      return;
    }
    this.busy = false;
    this.set(shown, plan);
  }

  follow(firstRow) {
    if (firstRow === this.firstRow) return;
    this.firstRow = firstRow;
    this.draw();
  }

  resize(width, height) {
    this.canvas.width = Math.round(width * devicePixelRatio);
    this.canvas.height = Math.round(height * devicePixelRatio);
    this.draw();
  }

  set(bitmap, plan) {
    if (this.bitmap) this.bitmap.close();
    this.bitmap = bitmap;
    this.plan = plan;
    this.draw();
  }

  draw() {
    const { canvas, bitmap, plan } = this;
    canvas.parentElement.hidden = !bitmap;
    const context = canvas.getContext('2d');
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (!bitmap) return;
    context.setTransform(canvas.width / 640, 0, 0, canvas.height / 240, 0, 0);
    context.imageSmoothingQuality = 'high';
    if (!plan) {
      context.drawImage(bitmap, 0, -this.firstRow);
      return;
    }
    const x = (plan.centred ? Math.floor((640 - plan.width) / 2) : 0) - plan.left;
    const y = (plan.centred ? Math.floor((240 - plan.height) / 2) : 0) - plan.top;
    context.drawImage(bitmap, x, y, plan.scaledWidth, plan.scaledHeight);
  }
}
