// Debian's chromium, headless, driven over the DevTools protocol on a pipe
// (no network port, no downloaded browser).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export class Browser {
  static launch(executable) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pexlo-chromium-'));
    const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--remote-debugging-pipe',
      '--window-size=1400,900'];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const child = spawn(executable, [...flags, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    return new Browser(child, profile);
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.log = '';
    let buffer = Buffer.alloc(0);
    child.stderr.on('data', (d) => { this.log += d; });
    child.stdio[4].on('data', (data) => {
      buffer = Buffer.concat([buffer, data]);
      for (let end; (end = buffer.indexOf(0)) >= 0; buffer = buffer.subarray(end + 1)) this.receive(JSON.parse(buffer.subarray(0, end)));
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
  }

  receive(message) {
    if (message.id && this.waiting.has(message.id)) {
      const { resolve, reject } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message} ${message.error.data || ''}`));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.child.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  async close() {
    this.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.errors = [];
    browser.listeners.push((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.exceptionThrown') this.errors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
      if (m.method === 'Page.loadEventFired' && this.loaded) this.loaded();
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  close() { return this.browser.send('Target.closeTarget', { targetId: this.targetId }); }

  async open(url) {
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    await this.until('Page.navigate', { url });
  }

  reload() { return this.until('Page.reload'); }

  // Sends a command that loads the page, and waits for the page's load.
  async until(method, params = {}) {
    const loaded = new Promise((resolve) => { this.loaded = resolve; });
    await this.send(method, params);
    await loaded;
  }

  // The page seen at width x height CSS pixels; mobile: as a phone, with a
  // touch screen and no mouse.
  async view(width, height, mobile = false) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: mobile ? 3 : 1, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: mobile, maxTouchPoints: mobile ? 5 : 1 });
    await this.send('Emulation.setEmitTouchEventsForMouse', { enabled: mobile, configuration: 'mobile' });
    while (await this.evaluate('innerWidth') !== width) await new Promise((resolve) => setTimeout(resolve, 10));
  }

  // A finger put down at the first point, moved through the others and lifted.
  async swipe(points) {
    const at = ([x, y]) => ({ touchPoints: [{ x, y }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', ...at(points[0]) });
    for (const point of points.slice(1)) await this.send('Input.dispatchTouchEvent', { type: 'touchMove', ...at(point) });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  tap(x, y) { return this.send('Input.synthesizeTapGesture', { x, y, gestureSourceType: 'touch' }); }

  // The value of a page expression (awaited when a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  // A key pressed and released on the focused element, as a keyboard types it.
  async key(code, key, keyCode) {
    const event = { code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    await this.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  }
}
