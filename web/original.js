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
    this.next = null;  // the picture to show at the next frame: of a batch, only the last of a frame is shown
    this.token = 0;  // the latest picture asked for
  }

  // A picture the program reads as stored, decoded here for the view alone
  // from the bytes that read() gives.
  showStored(read) {
    this.ask({ read });
  }

  // A made picture, its bitmap handed over, with the plan it was fitted by.
  showMade(bitmap, plan) {
    this.ask({ bitmap, plan });
  }

  clear() {
    this.ask({});
  }

  ask(next) {
    if (this.next && this.next.bitmap) this.next.bitmap.close();
    if (!this.next) requestAnimationFrame(() => this.update());
    this.next = next;
    ++this.token;
  }

  async update() {
    const { read, bitmap, plan } = this.next;
    const token = this.token;
    this.next = null;
    if (!read) return this.set(bitmap || null, plan || null);
    let decoded = null;
    try {
      decoded = await createImageBitmap(new Blob([read()]), { imageOrientation: 'from-image' });
    } catch {
      decoded = null;  // no picture the browser reads, or one no longer there: nothing to show
    }
    if (token === this.token) this.set(decoded, null);
    else if (decoded) decoded.close();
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
    this.firstRow = 0;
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
