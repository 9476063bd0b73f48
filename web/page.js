// The page around the program: the canvas, the dropped files written to
// drive C:, the program's options, its output and the saved MGG files.
'use strict';
(() => {
  const Greys = [0xff, 0xaa, 0x55, 0x00];  // screen values 0-3: white to black
  const DriveC = '/c';
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const frame = context.createImageData(640, 240);
  const saved = new Map();  // MGG name -> bytes
  const output = [];  // {stream, bytes, usage} chunks in the order written
  // Both streams are UTF-8: the program's code page 932 is converted by the
  // host, as in a UTF-8 terminal on Linux.
  const decoder = new TextDecoder('utf-8');
  const pictures = new BrowserPictures(planFit);
  const original = new OriginalView($('original'));
  const waits = new WaitLine($('wait'));
  const tone = new ToneControls($('tone'), () => retone());
  let queue = Promise.resolve();
  let pending = false;
  let pexlo = null;
  let running = false;  // a run of the program is going on
  let stopping = false;  // the person stopped it: every wait gets Esc
  let usage = true;  // the program's output is its usage text, shown on loading
  let shown = { name: '', width: 0, height: 0, firstRow: 0 };
  let opened = false;  // a picture was opened that is not yet shown
  let printed = [];  // the last bytes the program has printed since its last wait
  let batch = null;  // the pictures last dropped: {given, names}
  let runNames = [];  // the pictures the last run was given, of that drop
  // The picture on the screen as it was opened, {name, tone}, tone null
  // where none reaches it; null for none or an MGG file.
  let current = null;
  let madeTone = '';  // the tone the program's side last asked for, as Linux options
  let retoning = false;  // a run that shows the picture again with the tone now set is waiting to begin

  // How the program's side fits a picture of width x height (fit: 1 inside, 2 fill).
  function planFit(width, height, fit, jpeg) {
    const at = pexlo._malloc(6 * 4);
    pexlo._PexloPagePlanFit(width, height, fit, jpeg ? 1 : 0, at);
    const [scaledWidth, scaledHeight, left, top, w, h] = pexlo.HEAP32.slice(at >> 2, (at >> 2) + 6);
    pexlo._free(at);
    return { scaledWidth, scaledHeight, left, top, width: w, height: h };
  }

  // One value (0-3) a pixel, row after row.
  function show(values, status, picture) {
    const d = frame.data;
    for (let i = 0, o = 0; i < values.length; ++i, o += 4) {
      const g = Greys[values[i]];
      d[o] = d[o + 1] = d[o + 2] = g;
      d[o + 3] = 0xff;
    }
    context.putImageData(frame, 0, 0);
    $('status').textContent = status;
    // A picture shown that was not opened as one is an MGG file, which the
    // browser does not show and no tone changes; a run begins with none.
    if (picture.name !== shown.name) {
      if (!opened && picture.name) {
        original.clear();
        current = null;
      }
      opened = false;
    }
    shown = picture;
    original.follow(picture.firstRow);
  }

  function write(stream, byte) {
    if (byte === null || byte === undefined) return;
    const last = output[output.length - 1];
    if (last && last.stream === stream && last.usage === usage) last.bytes.push(byte & 0xff);
    else output.push({ stream, bytes: [byte & 0xff], usage });
    if (stream === 'out' && printed.push(byte & 0xff) > 512) printed = printed.slice(-256);  // its end tells the wait
    if (!pending) {
      pending = true;
      requestAnimationFrame(renderOutput);
    }
  }

  // A line of the page's own, beside the host's.
  function note(text) {
    for (const b of new TextEncoder().encode(text)) write('err', b);
  }

  // The text written so far: both streams, or only 'out' or 'err'; the
  // usage text's, or the runs' after it (usage: true or false).
  function outputText(stream = null, ofUsage = null) {
    return output.filter((c) => (!stream || c.stream === stream) && (ofUsage === null || c.usage === ofUsage))
      .map((c) => decoder.decode(new Uint8Array(c.bytes))).join('');
  }

  function renderOutput() {
    pending = false;
    $('usage-text').textContent = outputText(null, true);
    const panel = $('output');
    panel.textContent = outputText(null, false);
    panel.scrollTop = panel.scrollHeight;
  }

  function pictureChoices(options) {
    return [Number($('fit').value), $('decode').checked ? 1 : 0, centred(options) ? 1 : 0];
  }

  // A fitted picture smaller than the screen lies in its middle, but for wallpaper.
  const centred = (options) => !options.includes('-w');

  // One run of the program's command line; resolves to its exit status.
  function run(args, options = []) {
    const encoder = new TextEncoder();
    const bytes = args.map((a) => encoder.encode(a));
    const size = bytes.reduce((n, b) => n + b.length + 1, 0);
    const at = pexlo._malloc(size);
    let o = at;
    for (const b of bytes) {
      pexlo.HEAPU8.set(b, o);
      pexlo.HEAPU8[o + b.length] = 0;
      o += b.length + 1;
    }
    $('stop').disabled = false;
    running = true;
    stopping = false;
    waits.beginRun(options);
    return pexlo.ccall('PexloPageRun', 'number', ['number', 'number', 'number', 'number', 'number'],
      [at, args.length, ...pictureChoices(options)], { async: true })
      .finally(() => {
        pexlo._free(at);
        $('stop').disabled = true;
        running = false;
        waits.endRun();
        pictures.drop();
      });
  }

  // A key for the run now shown. Called directly, not through ccall, which
  // would take over the promise of the run that waits.
  function press(code, key, shift = false) {
    const encoder = new TextEncoder();
    const [c, k] = [encoder.encode(code), encoder.encode(key)];
    const at = pexlo._malloc(c.length + k.length + 2);
    pexlo.HEAPU8.set(c, at);
    pexlo.HEAPU8[at + c.length] = 0;
    pexlo.HEAPU8.set(k, at + c.length + 1);
    pexlo.HEAPU8[at + c.length + 1 + k.length] = 0;
    const typed = pexlo._PexloPageKey(at, at + c.length + 1, shift ? 1 : 0);
    pexlo._free(at);
    if (typed) waits.typed(code);
    return typed !== 0;
  }

  function stop() {
    if (!pexlo) return;
    stopping = true;
    waits.set(null);
    pexlo._PexloPageClose();
  }

  function waitBegins() {
    window.pexloPage.waits++;
    if (!stopping) waits.begin(shown, decoder.decode(new Uint8Array(printed)));
    printed = [];
  }

  // What became of a picture the program opened: the original beside the
  // screen; made: decoded by the browser ({shown, plan}), else null; toned:
  // reached by the tone then set, whatever it is.
  function pictureOpened(path, made, toned) {
    opened = true;
    current = { name: path.split('/').pop(), tone: toned ? madeTone : null };
    waits.picture();
    if (made) original.showMade(made.shown, { ...made.plan, centred: centred(waits.options) });
    else original.showStored(() => pexlo.FS.readFile(path));
  }

  // The pictures of other formats among those the program will open, in
  // order ({name, bytes}), to be decoded ahead: neither BMP nor MGG files.
  function foresee(given) {
    const other = given.filter(({ name, bytes }) => !/\.mgg$/i.test(name) && !(bytes[0] === 0x42 && bytes[1] === 0x4d));
    pictures.foresee(other.map(({ name, bytes }) => ({ path: name, read: () => bytes })), Number($('fit').value), original.scale());
  }

  function clearDriveC() {
    for (const name of pexlo.FS.readdir(DriveC)) {
      if (name !== '.' && name !== '..') pexlo.FS.unlink(`${DriveC}/${name}`);
    }
  }

  function programOptions() {
    return [...document.querySelectorAll('#options input:checked')].map((box) => box.value);
  }

  // Files the run wrote (the MGG files it saved) become downloads.
  function collectSaved(given) {
    for (const name of pexlo.FS.readdir(DriveC)) {
      if (given.has(name) || !/\.mgg$/i.test(name)) continue;
      saved.set(name, pexlo.FS.readFile(`${DriveC}/${name}`));
    }
    renderDownloads();
  }

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function renderDownloads() {
    const box = $('downloads');
    for (const old of box.querySelectorAll('button.mgg')) old.remove();
    for (const [name, bytes] of saved) {
      const button = document.createElement('button');
      button.className = 'mgg';
      button.textContent = name;
      button.onclick = () => download(name, bytes);
      box.insertBefore(button, $('zip'));
    }
    $('zip').disabled = saved.size === 0;
  }

  const zip = () => StoredZip([...saved].map(([name, bytes]) => ({ name, bytes })), new Date());

  // The pictures given, each {name, bytes}, shown in one run as a shell's
  // glob gives them; a run already going is ended first.
  function showFiles(files) {
    if (running) stop();
    const given = files.map(({ name, bytes }) => ({ name: name.replace(/[/\\]/g, '_'), bytes }));
    given.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const dropped = { given, names: given.map((file) => file.name) };
    batch = dropped;
    current = null;
    queue = queue.then(async () => {
      usage = false;
      clearDriveC();
      for (const { name, bytes } of given) pexlo.FS.writeFile(`${DriveC}/${name}`, bytes);
      // The program reads an argument beginning with "-" as an option, so a
      // file named so is said to be left out, never handed over as one.
      const pictureNames = dropped.names.filter((n) => !n.startsWith('-'));
      for (const n of dropped.names.filter((n) => n.startsWith('-')))
        note(`pexlo: ${n}: left out: the program would read a name beginning with "-" as an option\n`);
      if (!pictureNames.length) return 1;
      canvas.focus();
      return runPictures(dropped, pictureNames);
    });
    return queue;
  }

  // One run of the program on pictures of a drop, with the page's choices
  // as they stand; the MGG files it saves become downloads.
  async function runPictures(dropped, names) {
    const options = programOptions();
    const named = new Set(names);
    runNames = names;
    printed = [];
    foresee(dropped.given.filter((file) => named.has(file.name)));
    const status = await run(['pexlo', `--power=${$('power').value}`, '--', ...options, ...names], options);
    collectSaved(new Set(dropped.names));
    if (!stopping) retone();
    return status;
  }

  // The tone has changed, or a run has ended: the picture on the screen,
  // if it was made with another tone, is shown again with the tone now set.
  // While the run waits at it, the run ends there (Esc) and a new one goes
  // on from it; while the run converts, the pictures it opens next take the
  // new tone and its end looks again; after the run, the program runs
  // again on that picture alone. One such run at a time waits to begin.
  function retone() {
    if (!batch || current?.tone == null || retoning || current.tone === tone.options().join(' ')) return;
    if (running && !waits.kind) return;
    const at = runNames.indexOf(current.name);
    if (at < 0) return;
    const dropped = batch;
    const names = running ? runNames.slice(at) : [current.name];
    retoning = true;
    if (running) stop();
    queue = queue.then(() => {
      retoning = false;
      if (batch !== dropped) return 1;  // dropped since: those pictures are shown instead
      // The MGG files given as they were dropped, should the run have saved over one.
      for (const { name, bytes } of dropped.given) if (/\.mgg$/i.test(name)) pexlo.FS.writeFile(`${DriveC}/${name}`, bytes);
      return runPictures(dropped, names);
    });
  }

  async function readFiles(list) {
    return Promise.all([...list].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
  }

  // Keys reach the program while it runs, wherever the page's focus is,
  // except in the choices being made.
  const Choosing = 'select, input[type=text], input[type=range], input[type=color], textarea';
  function onKey(e) {
    if (!running || e.ctrlKey || e.altKey || e.metaKey || e.target.closest?.(Choosing)) return;
    if (press(e.code, e.key, e.shiftKey)) e.preventDefault();
  }

  function wire() {
    const drop = $('drop');
    for (const target of [drop, canvas]) {
      target.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
      target.addEventListener('dragleave', () => drop.classList.remove('over'));
      target.addEventListener('drop', async (e) => {
        e.preventDefault();
        drop.classList.remove('over');
        showFiles(await readFiles(e.dataTransfer.files));
      });
    }
    $('files').addEventListener('change', async (e) => showFiles(await readFiles(e.target.files)));
    document.addEventListener('keydown', onKey);
    $('stop').onclick = stop;
    $('zip').onclick = () => download('pexlo-mgg.zip', zip());
    TouchKeys($('touch'), canvas, (code, key) => running && press(code, key), () => waits.scrolling);
    waits.onChange = () => canvas.classList.toggle('scrolling', waits.scrolling);
  }

  // Emscripten's file system keeps a file that a rename replaces among its
  // names, where it is found again once the new file is removed, and a file
  // of that name can then be made no more ("File exists"): a file that a
  // rename replaces is removed just before.
  function MendRename(fs) {
    const rename = fs.rename;
    fs.rename = (from, to) => {
      const source = fs.lookupPath(from).node;  // none: refused as the rename refuses it
      let replaced = null;
      try {
        replaced = fs.lookupPath(to).node;
      } catch {
        // nothing there to replace
      }
      if (replaced && replaced !== source && fs.isFile(replaced.mode) && fs.isFile(source.mode)) fs.unlink(to);
      return rename(from, to);
    };
  }

  // For the browser test and the console: what the page holds.
  window.pexloPage = {
    waits: 0,  // the waits for a key begun so far
    showFiles,
    idle: () => queue,
    saved: () => saved,
    outputText,
    press,
    zip,
    toneOptions: () => tone.options(),  // the Linux options of the tone set
  };

  KeepScreenSize(document.querySelector('main'), [canvas, $('original')], (w, h) => original.resize(w, h));
  if (location.protocol === 'file:') {
    // Browsers load no program from a file: it has to be served.
    $('status').textContent = 'not loaded';
    $('serve').hidden = false;
    window.pexloPage.ready = Promise.reject(new Error('the page is opened as a file'));
    window.pexloPage.ready.catch(() => {});
    return;
  }
  // Loads the program and runs it without arguments: its usage text.
  window.pexloPage.ready = createPexlo({
    onScreen: show,
    onWait: waitBegins,
    onOpened: pictureOpened,
    pictures,
    tone: () => {
      madeTone = tone.options().join(' ');
      return tone.values();
    },
    preRun: [(m) => {
      m.FS.init(() => null, (b) => write('out', b), (b) => write('err', b));
      MendRename(m.FS);
    }],
  }).then((m) => {
    pexlo = m;
    m.FS.mkdir(DriveC);
    m.FS.chdir(DriveC);
    wire();
    queue = run(['pexlo']).then((s) => {
      $('status').textContent = 'ready';
      window.pexloPage.readyAt = performance.now();
      // Kept for working offline once the page is up, not while it loads.
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('service_worker.js').catch(() => {});
      return s;
    });
    return queue;
  });
})();
