// The browser build in headless Chromium (Debian's), driven by puppeteer-core.
//   node web_test.js CASE
// with MAPEDIT_WEB_BUILD (the browser build folder: site/, mapedit.html),
// MAPEDIT_HEADLESS (the Linux build's mapedit-headless), MAPEDIT_SOURCE_DIR,
// MAPEDIT_WEB_DRIVER (the folder npm installed puppeteer-core into) and
// MAPEDIT_CHROMIUM (the browser) set by CTest. Each case works in a temp
// folder of its own (the browser's profile, the downloads, the Linux
// program's run), serves the site from a server of its own on a free port of
// 127.0.0.1, and ends the browser and the server it started.
//
// Cases:
//   session NAME DPR   the session tests/editor/sessions/NAME.input typed on
//                      the page (the dialogue on the terminal panel, the
//                      editor's keys on the canvas), at device pixel ratio DPR:
//                      the saved map byte for byte the Linux program's (and
//                      NAME.expected), the canvas before "E" pixel for pixel
//                      the Linux program's F12 picture of the same moment, and
//                      on the screen each canvas pixel a whole square of DPR x
//                      DPR device pixels of its colour; F12 before "E"
//                      downloads the Linux program's F12 picture
//   single-file        the same from mapedit.html opened from disk
//   write-back         a folder of the origin's private file storage opened,
//                      edited and saved: the map written back in place, its
//                      backup beside it, and the version another program
//                      wrote meanwhile kept under a name of its own
//   mouse DPR          clicks, a drag, a right click and the wheel on the
//                      canvas: the screen and the saved map the Linux program's
//   rescue             edits left unsaved: leaving the page asks first, and
//                      the next visit offers them, the Linux program's map,
//                      to download or to open in the editor
//   dialogue           the start dialogue's words and line editing on the
//                      panel, no other folder opened while the editor's
//                      screen is, and Ctrl+K, the break key without Break
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(name + ' is not set');
  return value;
};
const webBuild = env('MAPEDIT_WEB_BUILD');
const sourceDir = env('MAPEDIT_SOURCE_DIR');
const puppeteer = require(path.join(env('MAPEDIT_WEB_DRIVER'), 'node_modules', 'puppeteer-core'));
const sessions = path.join(sourceDir, 'tests', 'editor', 'sessions');
const sampleDir = path.join(sourceDir, 'sample');

// ---- The temp folder, the server and the browser, each ended at the end.
const temp = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), 'mapedit-web-'));
const toEnd = [];
async function endAll() {
  for (const end of toEnd.reverse()) {
    try { await end(); } catch (e) { /* ended already */ }
  }
  fs.rmSync(temp, { recursive: true, force: true });
}

function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => {
    toEnd.push(() => new Promise((closed) => server.close(closed)));
    done('http://127.0.0.1:' + server.address().port + '/');
  }));
}

async function openBrowser(dpr) {
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--user-data-dir=' + path.join(temp, 'profile'), '--allow-file-access-from-files'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // The browser's home, settings and caches in the test's folder too, not
  // the user's (GTK's dconf cache, say).
  const home = path.join(temp, 'home');
  fs.mkdirSync(home, { recursive: true });
  const browserEnv = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_CACHE_HOME: path.join(home, 'cache'), XDG_DATA_HOME: path.join(home, 'data') };
  const browser = await puppeteer.launch({
    executablePath: env('MAPEDIT_CHROMIUM'), headless: true, args, ignoreDefaultArgs: ['--headless'],
    env: browserEnv,
    userDataDir: path.join(temp, 'profile'),
    defaultViewport: { width: 1300, height: 1100, deviceScaleFactor: dpr },
  });
  toEnd.push(() => browser.close());
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  const downloads = path.join(temp, 'downloads');
  fs.mkdirSync(downloads);
  await allowDownloads(page, downloads);
  return { browser, page, errors, downloads };
}

// Downloads go to the folder, for as long as the page is open.
async function allowDownloads(page, downloads) {
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
}

const waitFor = async (page, test, what, ...args) => {
  try {
    // Up to 60 s: a machine busy with a build may be slow; only a failing run waits that long.
    await page.waitForFunction(test, { timeout: 60000, polling: 20 }, ...args);
  } catch (e) {
    const shown = await page.evaluate(() => document.getElementById('terminal').textContent);
    throw new Error('waited in vain for ' + what + '; the terminal shows:\n' + shown);
  }
};
const consoleWaiting = () => window.mapeditState && window.mapeditState() === 'console-waiting';
const screenShown = () => document.body.className === 'screen';

// ---- The Linux program on the same session: its saved map, and its F12
// picture at the moment before "E".
function runHeadless(input, editorKeysBeforeE) {
  const folder = path.join(temp, 'linux');
  fs.cpSync(sampleDir, folder, { recursive: true });
  const script = path.join(temp, 'actions');
  fs.writeFileSync(script, 'at ' + editorKeysBeforeE + ' key F12\n');
  const run = childProcess.spawnSync(env('MAPEDIT_HEADLESS'), [], {
    cwd: folder, input, env: { ...process.env, MAPEDIT_ACTIONS: script }, timeout: 60000,
  });
  assert.strictEqual(run.status, 0, 'mapedit-headless failed: ' + run.stderr);
  return folder;
}

// The keys of a session: the console's bytes up to the editor's screen, the
// editor's keys (an extended key is 0 and its scan code), after "E" the
// closing Enter.
const scanKeys = { 0x48: 'ArrowUp', 0x50: 'ArrowDown', 0x4b: 'ArrowLeft', 0x4d: 'ArrowRight',
  0x52: 'Insert', 0x53: 'Delete', 0x47: 'Home', 0x4f: 'End', 0x49: 'PageUp', 0x51: 'PageDown',
  0x3b: 'F1', 0x3c: 'F2', 0x3d: 'F3', 0x3e: 'F4', 0x3f: 'F5', 0x40: 'F6', 0x41: 'F7', 0x42: 'F8',
  0x43: 'F9', 0x44: 'F10' };
const plainKeys = { 0x20: 'Space', 0x0d: 'Enter', 0x0a: 'Enter', 0x1b: 'Escape', 0x08: 'Backspace' };

// One byte of the session on the terminal panel, as a user types it. Piped
// to the Linux program, a key's answer stands on a line of its own; on a
// terminal the key alone answers, so that line end is not typed.
let lastWasKey = false;
async function typeOnTerminal(page, byte) {
  await waitFor(page, consoleWaiting, 'the console to wait for a key');
  if (byte === 0x0a && lastWasKey) {
    lastWasKey = false;
    return;
  }
  lastWasKey = await page.evaluate(() => window.mapeditReadingKey());
  const key = plainKeys[byte] && byte !== 0x20 ? plainKeys[byte] : String.fromCharCode(byte);
  await page.focus('#terminal');
  await page.keyboard.press(key);
}

// Types the session; returns the canvas as it stood before "E" was pressed
// once it no longer changed, as RGBA bytes. Before the last E: shown(canvas)
// while the canvas is as read, then F12, then beforeE() (F12 puts its line in
// the band over the view until the next key, so what looks at the canvas
// comes first).
async function typeSession(page, input, eAt, expectedCanvas, shown, beforeE) {
  let i = 0;
  // The dialogue: lines on the terminal until the editor's screen opens.
  while (i < input.length) {
    const lineEnd = input.indexOf(0x0a, i);
    for (; i <= lineEnd; ++i) await typeOnTerminal(page, input[i]);
    await waitFor(page, () => (window.mapeditState && window.mapeditState() === 'console-waiting') ||
      document.body.className === 'screen', 'the next question or the editor');
    if (await page.evaluate(screenShown)) break;
  }
  await page.focus('#canvas');
  let canvas = null;
  for (; i < input.length; ++i) {
    const byte = input[i];
    if (byte === 0) {
      const key = scanKeys[input[++i]];
      assert(key, 'no key for scan code ' + input[i]);
      await page.keyboard.press(key);
      continue;
    }
    if (i === eAt) {  // the last E: the canvas as it stands first
      canvas = await canvasWhenShowing(page, expectedCanvas);
      await shown(canvas);
      await page.keyboard.press('F12');
      await beforeE();
      await page.keyboard.press(String.fromCharCode(byte));
      ++i;
      break;
    }
    const key = plainKeys[byte] || String.fromCharCode(byte);
    assert(byte >= 0x20 && byte < 0x7f || plainKeys[byte], 'no key for byte ' + byte);
    await page.keyboard.press(key);
  }
  // The closing save's wait for Enter.
  for (; i < input.length; ++i) await typeOnTerminal(page, input[i]);
  await waitFor(page, () => window.mapeditState && window.mapeditState() === 'ended', 'the run to end');
  return canvas;
}

// The canvas's pixels, once they equal `expected` (or after 10 s, when the
// keys have long been drawn), so that keys still being drawn do not count.
async function canvasWhenShowing(page, expected) {
  const started = Date.now();
  for (;;) {
    const now = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = c.width;
      copy.height = c.height;
      const context = copy.getContext('2d');
      context.drawImage(c, 0, 0);
      return { width: c.width, height: c.height,
        pixels: Array.from(context.getImageData(0, 0, c.width, c.height).data) };
    });
    if (expected === null || Date.now() - started > 10000 ||
        (now.width === expected.width && now.height === expected.height &&
         now.pixels.every((v, k) => v === expected.pixels[k]))) {
      return now;
    }
    await new Promise((done) => setTimeout(done, 50));
  }
}

// A PNG's pixels, as Chromium decodes it.
async function decodePng(page, file) {
  const base64 = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.width;
    c.height = image.height;
    const context = c.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: c.width, height: c.height,
      pixels: Array.from(context.getImageData(0, 0, c.width, c.height).data) };
  }, base64);
}

function assertSamePicture(got, want, what) {
  assert.strictEqual(got.width + 'x' + got.height, want.width + 'x' + want.height, what + ': size');
  let differ = 0;
  let first = -1;
  for (let k = 0; k < want.pixels.length; ++k) {
    if (got.pixels[k] !== want.pixels[k]) {
      if (differ++ === 0) first = k;
    }
  }
  assert.strictEqual(differ, 0, what + ': ' + differ + ' bytes differ, the first at pixel (' +
    ((first / 4) % want.width) + ', ' + Math.floor(first / 4 / want.width) + ')');
}

// Each canvas pixel a whole square of dpr x dpr device pixels of its colour
// on the page's own picture: crisp, at the whole device pixels it was given.
async function assertCrisp(page, canvasPixels, dpr) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  assert.strictEqual(box.width * dpr % 1, 0, 'the canvas is not a whole number of device pixels wide');
  assert.strictEqual(box.x * dpr % 1, 0, 'the canvas does not start at a whole device pixel across: ' + box.x);
  assert.strictEqual(box.y * dpr % 1, 0, 'the canvas does not start at a whole device pixel down: ' + box.y);
  assert.strictEqual(box.width, canvasPixels.width, 'SDL drew at another size than the canvas is shown');
  const file = path.join(temp, 'shown.png');
  await page.screenshot({ path: file, clip: box, captureBeyondViewport: false });
  const shown = await decodePng(page, file);
  assert.strictEqual(shown.width, canvasPixels.width * dpr);
  let wrong = 0;
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      const s = (y * shown.width + x) * 4;
      const c = (Math.floor(y / dpr) * canvasPixels.width + Math.floor(x / dpr)) * 4;
      for (let k = 0; k < 3; ++k) if (shown.pixels[s + k] !== canvasPixels.pixels[c + k]) ++wrong;
    }
  }
  assert.strictEqual(wrong, 0, wrong + ' device pixel channels are not their canvas pixel\'s');
}

// The session of the window's own test (tests/editor/window_session_test.cpp)
// with its expected map, sessions/window.expected: keys as a keyboard types
// them, Insert and F9 among them. (sample-keys is a piped session: its arrow
// keys, read as bytes, do nothing, where a keyboard's move the cursor.)
function windowSession() {
  return Buffer.concat([Buffer.from('N\nSAMPLE.MAP\n..R662== C...T' + '6'.repeat(14)),
    Buffer.from([0, 0x52, 0, 0x43]), Buffer.from('E\n')]);
}

async function session(name, dpr, url, writeBack = false) {
  const input = name === 'window' ? windowSession() : fs.readFileSync(path.join(sessions, name + '.input'));
  const { page, errors, downloads } = await openBrowser(dpr);
  await page.goto(url);
  // The window's session on a header of a height in no whole device pixels,
  // as another machine's fonts make it: the canvas still starts on one.
  if (name === 'window') await page.addStyleTag({ content: 'header { padding-top: 4.3px; }' });
  if (writeBack) {
    // A game folder in the origin's private file storage, opened as a
    // folder the picker gave: the same handles.
    await waitFor(page, consoleWaiting, 'the page');
    await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      const game = await root.getDirectoryHandle('GAME', { create: true });
      for (const [name, base64] of Object.entries(window.mapeditSample)) {
        const stream = await (await game.getFileHandle(name, { create: true })).createWritable();
        await stream.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
        await stream.close();
      }
      await window.mapeditOpenFolder(game);
      // Another program changes the map after the page has read it.
      const other = await (await game.getFileHandle('SAMPLE.MAP')).createWritable();
      await other.write(new TextEncoder().encode('changed by another program'));
      await other.close();
    });
  }
  // The editor's bytes before "E": the Linux program counts what its
  // keyboard read, which starts when the editor's screen opens.
  const dialogueEnd = await dialogueLength(name, input);
  const eAt = input.lastIndexOf(0x45);
  const linux = runHeadless(input, eAt - dialogueEnd);
  const want = await decodePng(page, path.join(linux, 'MAPEDIT-001.PNG'));
  const linuxMapFile = path.join(linux, fs.readdirSync(linux).find((f) => /\.MAP$/.test(f) && f !== 'SAMPLE.MAP') || 'SAMPLE.MAP');
  const canvas = await typeSession(page, input, eAt, want, async (shown) => {
    if (url.startsWith('http')) await assertCrisp(page, shown, dpr);
  }, async () => {
    if (writeBack) {
      // Ctrl+S reaches the editor, not the browser: the map is written back
      // before "E".
      await page.keyboard.down('Control');
      await page.keyboard.press('s');
      await page.keyboard.up('Control');
      await waitFor(page, async (want) => {
        const game = await (await navigator.storage.getDirectory()).getDirectoryHandle('GAME');
        const now = new Uint8Array(await (await (await game.getFileHandle('SAMPLE.MAP')).getFile()).arrayBuffer());
        return now.length === want.length && now.every((v, i) => v === want[i]);
      }, 'Ctrl+S to write the map back', Array.from(fs.readFileSync(linuxMapFile)));
    }
  });
  assertSamePicture(canvas, want, 'the canvas before E against the Linux program\'s F12 picture');
  const mapName = fs.readdirSync(linux).find((f) => /\.MAP$/.test(f) && f !== 'SAMPLE.MAP') || 'SAMPLE.MAP';
  const saved = await page.evaluate((n) => Array.from(window.mapeditFolder().files[n] || []), mapName);
  const linuxMap = fs.readFileSync(path.join(linux, mapName));
  assert(Buffer.from(saved).equals(linuxMap), 'the saved map ' + mapName + ' (' + saved.length +
    ' bytes) is not the Linux program\'s (' + linuxMap.length + ' bytes)');
  assert.deepStrictEqual(linuxMap, fs.readFileSync(path.join(sessions, name + '.expected')));
  await page.evaluate(() => window.mapeditWrites());
  if (writeBack) {
    // Written back in place, the version before the run kept beside it.
    const stored = await page.evaluate(async () => {
      const game = await (await navigator.storage.getDirectory()).getDirectoryHandle('GAME');
      const read = async (n) => Array.from(new Uint8Array(await (await (await game.getFileHandle(n)).getFile()).arrayBuffer()));
      return { map: await read('SAMPLE.MAP'), backup: await read('SAMPLE.BAK') };
    });
    assert(Buffer.from(stored.map).equals(linuxMap), 'the map written back is not the Linux program\'s');
    assert(Buffer.from(stored.backup).equals(fs.readFileSync(path.join(sampleDir, 'SAMPLE.MAP'))),
      'the backup beside the map is not the map as it was');
    assert(!fs.existsSync(path.join(downloads, mapName)), 'the map written back was downloaded too');
    // The version another program wrote meanwhile is kept beside it.
    const found = await page.evaluate(async () => {
      const game = await (await navigator.storage.getDirectory()).getDirectoryHandle('GAME');
      const kept = [];
      for await (const [name, entry] of game.entries()) {
        if (/^SAMPLE-found-\d{8}-\d{6}\.MAP$/.test(name)) kept.push(new TextDecoder().decode(await (await entry.getFile()).arrayBuffer()));
      }
      return kept;
    });
    assert.deepStrictEqual(found, ['changed by another program'], 'the version changed meanwhile is not kept');
  } else {
    // The page has no folder to write into: the save downloaded the map.
    await waitForFile(path.join(downloads, mapName));
    assert.deepStrictEqual(fs.readFileSync(path.join(downloads, mapName)), linuxMap,
      'the downloaded map is not the saved one');
  }
  // F12 before "E" downloaded the screen as the Linux program's F12 saved it.
  await waitForFile(path.join(downloads, 'MAPEDIT-001.PNG'));
  assert(fs.readFileSync(path.join(downloads, 'MAPEDIT-001.PNG')).equals(
    fs.readFileSync(path.join(linux, 'MAPEDIT-001.PNG'))), 'the F12 picture is not the Linux program\'s');
  assert.deepStrictEqual(errors, [], 'the page reported errors');
}

async function waitForFile(file) {
  const deadline = Date.now() + 10000;
  while (!fs.existsSync(file) && Date.now() < deadline) await new Promise((done) => setTimeout(done, 50));
  assert(fs.existsSync(file), 'no ' + path.basename(file) + ' was downloaded');
}

// The start dialogue on the terminal panel: the console's words, its line
// editing (Ctrl+A erases the line, Backspace a character, Ctrl+F brings back
// the rest of the previous line), and Ctrl+K, the break key of a keyboard
// without Break, ending the editing at once without a save.
async function dialogue(url) {
  const { page, errors } = await openBrowser(1);
  await page.goto(url);
  const type = async (keys) => {
    for (const key of keys) {
      await waitFor(page, consoleWaiting, 'the console to wait for a key');
      await page.focus('#terminal');
      if (key.startsWith('Control+')) {
        await page.keyboard.down('Control');
        await page.keyboard.press(key.slice(8));
        await page.keyboard.up('Control');
      } else {
        await page.keyboard.press(key);
      }
    }
  };
  const chars = (text) => [...text];
  await type(['Y', ...chars('ABC'), 'Control+A', ...chars('NEWX'), 'Backspace', ...chars('.MAP'),
    'Enter', '2', 'Backspace', ...chars('20'), 'Enter']);
  // The height: "1" and Ctrl+F, the rest of the previous line ("0").
  await type(['1', 'Control+F', 'Enter']);
  await waitFor(page, screenShown, 'the editor');
  const shown = await page.evaluate(() => document.getElementById('terminal').textContent);
  assert.strictEqual(shown, 'MAKE NEW MAP Y/N\nENTER MAP NAME:NEW.MAP\nENTER SIZE OF MAP X:20\n' +
    'ENTER SIZE OF MAP Y:10\n ');
  await page.focus('#canvas');
  await page.keyboard.press('=');
  await page.keyboard.press('Space');
  // Another folder is not opened while the editor's screen is: the page
  // says so, and the editing goes on.
  let said = '';
  page.once('dialog', async (dialog) => { said = dialog.message(); await dialog.accept(); });
  await page.evaluate(async () => {
    const other = await (await navigator.storage.getDirectory()).getDirectoryHandle('OTHER', { create: true });
    await window.mapeditOpenFolder(other);
  });
  assert.strictEqual(said, 'End the editing first (E saves the map and ends it).');
  assert.strictEqual(await page.evaluate(() => window.mapeditState()), 'screen');
  await page.focus('#canvas');
  await page.keyboard.down('Control');
  await page.keyboard.press('k');
  await page.keyboard.up('Control');
  await waitFor(page, () => window.mapeditState() === 'ended', 'the run to end');
  const end = await page.evaluate(() => document.getElementById('terminal').textContent);
  assert(end.includes('[mapedit has ended (exit code 255)'), end);
  const files = await page.evaluate(() => Object.keys(window.mapeditFolder().files));
  assert(!files.includes('NEW.MAP'), 'the break key saved the map');
  assert.deepStrictEqual(errors, [], 'the page reported errors');
}

// How many bytes of the session the dialogue takes: its lines up to the
// map's name (a new map's also its width and height).
async function dialogueLength(name, input) {
  const lines = name === 'new-map' ? 4 : 2;
  let at = 0;
  for (let n = 0; n < lines; ++n) at = input.indexOf(0x0a, at) + 1;
  return at;
}

// Edits left unsaved when the page is closed: leaving asks first, and the
// next visit offers them, as the map the Linux program saves after the same
// keys.
async function rescue(url) {
  const { browser, page, errors, downloads } = await openBrowser(1);
  await page.goto(url);
  const input = windowSession();
  const eAt = input.lastIndexOf(0x45);
  for (let i = 0; i < 13; ++i) await typeOnTerminal(page, input[i]);  // N, SAMPLE.MAP
  await waitFor(page, screenShown, 'the editor');
  await page.focus('#canvas');
  for (let i = 13; i < eAt; ++i) {
    if (input[i] === 0) {
      await page.keyboard.press(scanKeys[input[++i]]);
    } else {
      await page.keyboard.press(plainKeys[input[i]] || String.fromCharCode(input[i]));
    }
  }
  const expected = fs.readFileSync(path.join(sessions, 'window.expected'));
  // The copy is kept as the edits are made: once it holds the last key's.
  const kept = () => page.evaluate(() => new Promise((done) => {
    const open = indexedDB.open('mapedit', 1);
    open.onsuccess = () => {
      const get = open.result.transaction('rescue').objectStore('rescue').getAll();
      get.onsuccess = () => done(get.result.map((c) => Array.from(c.bytes)));
    };
    open.onerror = () => done([]);
  }));
  const deadline = Date.now() + 10000;
  let copies = [];
  while (Date.now() < deadline) {
    copies = await kept();
    if (copies.length === 1 && Buffer.from(copies[0]).equals(expected)) break;
    await new Promise((done) => setTimeout(done, 100));
  }
  assert.strictEqual(copies.length, 1, 'no rescue copy was kept');
  assert(Buffer.from(copies[0]).equals(expected), 'the rescue copy is not the map as edited');
  let asked = '';
  page.on('dialog', async (dialog) => { asked = dialog.type(); await dialog.accept(); });
  await page.close({ runBeforeUnload: true });
  for (let i = 0; i < 100 && !page.isClosed(); ++i) await new Promise((done) => setTimeout(done, 50));
  assert.strictEqual(asked, 'beforeunload', 'leaving the page with unsaved edits did not ask first');
  assert.deepStrictEqual(errors, [], 'the page reported errors');

  const again = await browser.newPage();
  await allowDownloads(again, downloads);
  await again.goto(url);
  await again.waitForSelector('#rescue:not([hidden])', { timeout: 20000 });
  const text = await again.evaluate(() => document.getElementById('rescue-text').textContent);
  assert(/The edits of SAMPLE\.MAP in the sample's folder were not saved/.test(text), text);
  const name = /kept as (.*)\.$/.exec(text)[1];
  await again.click('#rescue-download');
  await waitForFile(path.join(downloads, name));
  assert(fs.readFileSync(path.join(downloads, name)).equals(expected), 'the copy offered is not the edits');
  // Opened, the editor starts on it as on any map, nothing changed yet.
  await waitFor(again, consoleWaiting, 'the dialogue of the page\'s first run');
  await again.click('#rescue-open');
  await waitFor(again, screenShown, 'the editor on the rescue copy');
  await waitFor(again, (n) => document.title.startsWith('mapedit \u2014 ' + n + ' \u2014 ('), 'the title', name);
  assert(Buffer.from(await again.evaluate((n) => Array.from(window.mapeditFolder().files[n]), name)).equals(expected));
}

// The mouse on the canvas: a click, a drag, a right click and the wheel at
// places of the 640 x 350 screen, as the Linux program's action script gives
// them; the screen and the saved map are the Linux program's.
async function mouse(dpr, url) {
  const { page, errors } = await openBrowser(dpr);
  await page.goto(url);
  const cell = (c, r) => [(c - 1) * 30 + 15, (r - 1) * 25 + 12];
  const actions = [['click', 'left', cell(5, 3)], ['drag', 'left', cell(2, 2), cell(4, 2)],
    ['click', 'right', cell(8, 6)], ['wheel', 1], ['wheel', 1], ['click', 'left', cell(9, 9)]];
  const script = actions.map((a) => a[0] === 'wheel' ? 'at 0 wheel ' + a[1]
    : a[0] === 'drag' ? 'at 0 drag pixel ' + a[2].join(' ') + ' to pixel ' + a[3].join(' ')
      : 'at 0 click ' + a[1] + ' pixel ' + a[2].join(' ')).join('\n');
  // The Linux program: the actions, then Space, F12, "E".
  const folder = path.join(temp, 'linux');
  fs.cpSync(sampleDir, folder, { recursive: true });
  fs.writeFileSync(path.join(temp, 'actions'), script + '\nat 1 key F12\n');
  const run = childProcess.spawnSync(env('MAPEDIT_HEADLESS'), [], { cwd: folder, input: 'N\nSAMPLE.MAP\n E\n',
    env: { ...process.env, MAPEDIT_ACTIONS: path.join(temp, 'actions') }, timeout: 60000 });
  assert.strictEqual(run.status, 0, 'mapedit-headless failed: ' + run.stderr);
  const want = await decodePng(page, path.join(folder, 'MAPEDIT-001.PNG'));

  for (const byte of Buffer.from('N\nSAMPLE.MAP\n')) await typeOnTerminal(page, byte);
  await waitFor(page, screenShown, 'the editor');
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  // The middle of a screen pixel, on the page.
  const at = ([x, y]) => [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 350];
  for (const a of actions) {
    if (a[0] === 'click') {
      await page.mouse.click(...at(a[2]), { button: a[1] });
    } else if (a[0] === 'drag') {
      await page.mouse.move(...at(a[2]));
      await page.mouse.down();
      await page.mouse.move(...at(a[3]), { steps: 4 });
      await page.mouse.up();
    } else {
      // A notch as Chrome reports one to the page, 100 CSS pixels: the
      // DevTools protocol's delta is divided by the device pixel ratio.
      await page.mouse.wheel({ deltaY: -100 * a[1] * dpr });
    }
  }
  await page.keyboard.press('Space');
  const canvas = await canvasWhenShowing(page, want);
  assertSamePicture(canvas, want, 'the canvas after the mouse against the Linux program\'s F12 picture');
  await page.keyboard.press('E');
  await typeOnTerminal(page, 0x0a);
  await waitFor(page, () => window.mapeditState() === 'ended', 'the run to end');
  const saved = await page.evaluate(() => Array.from(window.mapeditFolder().files['SAMPLE.MAP']));
  assert(Buffer.from(saved).equals(fs.readFileSync(path.join(folder, 'SAMPLE.MAP'))),
    'the map saved after the mouse is not the Linux program\'s');
  assert.deepStrictEqual(errors, [], 'the page reported errors');
}

// Alt+Enter on the canvas asks the browser for the full screen and back, as
// the window's Alt+Enter does; the editor goes on taking keys on either side.
async function fullScreen(url) {
  const { page, errors } = await openBrowser(1);
  await page.goto(url);
  for (const byte of Buffer.from('N\nSAMPLE.MAP\n')) await typeOnTerminal(page, byte);
  await waitFor(page, screenShown, 'the editor');
  await page.focus('#canvas');
  const altEnter = async () => {
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
  };
  // The browser grants the full screen only in the handler of an input event.
  // The program reads Alt+Enter a moment after the key's own handlers ran,
  // and SDL then keeps the request for the next key or button: on a busy
  // machine that is the next press, as it is for a user. A Shift press, no
  // command, gives it one.
  const fullScreenIs = async (want, what) => {
    for (let i = 0; i < 300; ++i) {
      if (await page.evaluate(() => document.fullscreenElement !== null) === want) return;
      await page.keyboard.press('Shift');
      await new Promise((done) => setTimeout(done, 200));
    }
    throw new Error('waited in vain for ' + what);
  };
  await altEnter();
  await fullScreenIs(true, 'the full screen');
  await page.keyboard.press('=');
  await waitFor(page, () => document.title.includes(' tile 1 '), 'tile 1 in the full screen');
  await altEnter();
  await fullScreenIs(false, 'the page back from the full screen');
  await page.keyboard.press('=');
  await waitFor(page, () => document.title.includes(' tile 2 '), 'tile 2 back on the page');
  assert.deepStrictEqual(errors, [], 'the page reported errors');
}

// Room editing in the page: Shift+arrows select, Ctrl+C copies, Ctrl+V
// pastes at the cursor (the page's own clipboard), as the Linux program does
// with the same keys; the saved maps are the same bytes.
async function rooms(url) {
  const keys = ['shift+Right', 'shift+Right', 'shift+Down', 'ctrl+c', 'Down', 'Down', 'Down',
    'Right', 'ctrl+v', 'Escape', 'ctrl+x'];
  const folder = path.join(temp, 'linux');
  fs.cpSync(sampleDir, folder, { recursive: true });
  fs.writeFileSync(path.join(temp, 'actions'), keys.map((k) => 'at 0 key ' + k).join('\n') + '\n');
  const run = childProcess.spawnSync(env('MAPEDIT_HEADLESS'), [], { cwd: folder, input: 'N\nSAMPLE.MAP\nE\n',
    env: { ...process.env, MAPEDIT_ACTIONS: path.join(temp, 'actions') }, timeout: 60000 });
  assert.strictEqual(run.status, 0, 'mapedit-headless failed: ' + run.stderr);
  const linuxMap = fs.readFileSync(path.join(folder, 'SAMPLE.MAP'));
  assert(!linuxMap.equals(fs.readFileSync(path.join(sampleDir, 'SAMPLE.MAP'))), 'the keys changed no cell');

  const { page, errors } = await openBrowser(1);
  await page.goto(url);
  for (const byte of Buffer.from('N\nSAMPLE.MAP\n')) await typeOnTerminal(page, byte);
  await waitFor(page, screenShown, 'the editor');
  await page.focus('#canvas');
  const names = { Right: 'ArrowRight', Down: 'ArrowDown', Escape: 'Escape' };
  for (const k of keys) {
    const parts = k.split('+');
    const key = parts.pop();
    const held = parts.map((m) => (m === 'ctrl' ? 'Control' : 'Shift'));
    for (const m of held) await page.keyboard.down(m);
    await page.keyboard.press(names[key] || key);
    for (const m of held.reverse()) await page.keyboard.up(m);
  }
  await page.keyboard.press('E');
  await typeOnTerminal(page, 0x0a);
  await waitFor(page, () => window.mapeditState() === 'ended', 'the run to end');
  const saved = await page.evaluate(() => Array.from(window.mapeditFolder().files['SAMPLE.MAP']));
  assert(Buffer.from(saved).equals(linuxMap), 'the map saved after copy and paste is not the Linux program\'s');
  assert.deepStrictEqual(errors, [], 'the page reported errors');
}

// The system's clipboard, where the page is let use it: a block another
// program put there is pasted (Ctrl+V), and what Ctrl+C copies is there for
// other programs, the same text the Linux program puts on its clipboard.
async function systemClipboard(url) {
  const block = '    2    1\r\n\r\n    7    8\r\n\r\n    3    0\r\n\r\n    0    5';
  const keys = ['ctrl+v', 'Down', 'shift+Right', 'ctrl+c'];
  const folder = path.join(temp, 'linux');
  fs.cpSync(sampleDir, folder, { recursive: true });
  const held = path.join(temp, 'clipboard');
  fs.writeFileSync(held, block);
  fs.writeFileSync(path.join(temp, 'actions'), keys.map((k) => 'at 0 key ' + k).join('\n') + '\n');
  const run = childProcess.spawnSync(env('MAPEDIT_HEADLESS'), [], { cwd: folder, input: 'N\nSAMPLE.MAP\nE\n',
    env: { ...process.env, MAPEDIT_ACTIONS: path.join(temp, 'actions'), MAPEDIT_CLIPBOARD: held }, timeout: 60000 });
  assert.strictEqual(run.status, 0, 'mapedit-headless failed: ' + run.stderr);
  const linuxMap = fs.readFileSync(path.join(folder, 'SAMPLE.MAP'));
  const linuxCopy = fs.readFileSync(held, 'utf8');
  assert.notStrictEqual(linuxCopy, block, 'the Linux program copied nothing');

  const { browser, page, errors } = await openBrowser(1);
  await browser.defaultBrowserContext().overridePermissions(url,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.goto(url);
  for (const byte of Buffer.from('N\nSAMPLE.MAP\n')) await typeOnTerminal(page, byte);
  await waitFor(page, screenShown, 'the editor');
  await page.focus('#canvas');
  await page.evaluate((text) => navigator.clipboard.writeText(text), block);
  const names = { Right: 'ArrowRight', Down: 'ArrowDown' };
  for (const k of keys) {
    const parts = k.split('+');
    const key = parts.pop();
    const mods = parts.map((m) => (m === 'ctrl' ? 'Control' : 'Shift'));
    for (const m of mods) await page.keyboard.down(m);
    await page.keyboard.press(names[key] || key);
    for (const m of mods.reverse()) await page.keyboard.up(m);
  }
  await waitFor(page, async (want) => (await navigator.clipboard.readText()) === want,
    'the copy on the system\'s clipboard', linuxCopy);
  await page.keyboard.press('E');
  await typeOnTerminal(page, 0x0a);
  await waitFor(page, () => window.mapeditState() === 'ended', 'the run to end');
  const saved = await page.evaluate(() => Array.from(window.mapeditFolder().files['SAMPLE.MAP']));
  assert(Buffer.from(saved).equals(linuxMap), 'the map saved after the paste is not the Linux program\'s');
  assert.deepStrictEqual(errors, [], 'the page reported errors');
}

async function main() {
  const [name, ...rest] = process.argv.slice(2);
  if (name === 'session') {
    await session(rest[0], Number(rest[1]), await serve(path.join(webBuild, 'site')));
  } else if (name === 'write-back') {
    await session('sample-edit', 1, await serve(path.join(webBuild, 'site')), true);
  } else if (name === 'mouse') {
    await mouse(Number(rest[0]), await serve(path.join(webBuild, 'site')));
  } else if (name === 'rescue') {
    await rescue(await serve(path.join(webBuild, 'site')));
  } else if (name === 'dialogue') {
    await dialogue(await serve(path.join(webBuild, 'site')));
  } else if (name === 'rooms') {
    await rooms(await serve(path.join(webBuild, 'site')));
  } else if (name === 'system-clipboard') {
    await systemClipboard(await serve(path.join(webBuild, 'site')));
  } else if (name === 'full-screen') {
    await fullScreen(await serve(path.join(webBuild, 'site')));
  } else if (name === 'single-file') {
    await session('sample-edit', 1, 'file://' + path.join(webBuild, 'mapedit.html'));
  } else {
    throw new Error('no case ' + name);
  }
}

main().then(endAll, async (error) => {
  console.error(error.stack || String(error));
  await endAll();
  process.exit(1);
});
