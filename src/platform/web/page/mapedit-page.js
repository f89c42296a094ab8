// The page around the editor: the terminal panel of the start dialogue and the
// closing save, the canvas of the editor's screen, the game folder in the
// browser's memory file system, and the files the program writes.
//
// The program (mapedit.js, made by Emscripten with MODULARIZE) calls
// Module.mapedit (platform/web/page_bridge.cpp): write(bytes) for the
// console's output, nextByte() and byteWithin(ms) for its keys. Everything
// else the page sees from outside: the canvas given its size by SDL when the
// editor's screen opens, the files written into the folder, the title.
'use strict';

(() => {
  const terminal = document.getElementById('terminal');
  const canvas = document.getElementById('canvas');
  const folderName = document.getElementById('folder-name');
  const folderDir = '/maps';

  // ---- The terminal panel: what a terminal shows of the program's output.
  const screenLines = [''];
  const decoder = new TextDecoder('utf-8');
  let escape = '';  // an escape sequence being read
  function showTerminal() {
    terminal.textContent = '';
    const text = screenLines.join('\n');
    terminal.append(text);
    const cursor = document.createElement('span');
    cursor.className = 'cursor';
    cursor.textContent = ' ';
    terminal.append(cursor);
  }
  function writeText(text) {
    for (const c of text) {
      const last = screenLines.length - 1;
      if (escape !== '') {
        escape += c;
        if (escape.length > 1 && /[@-~]/.test(c) && !(escape.length === 2 && c === '[')) {
          if (escape === '\x1b[2J') screenLines.splice(0, screenLines.length, '');
          escape = '';
        }
        continue;
      }
      if (c === '\x1b') escape = c;
      else if (c === '\b') screenLines[last] = [...screenLines[last]].slice(0, -1).join('');
      else if (c === '\n') screenLines.push('');
      else if (c === '\r') continue;
      else screenLines[last] += c;
    }
    showTerminal();
  }

  // ---- The console's keys: bytes as a terminal sends them, in a queue.
  const typed = [];
  let wake = null;
  function typeBytes(bytes) {
    typed.push(...bytes);
    if (wake) { const w = wake; wake = null; w(); }
  }
  const keyBytes = {
    Enter: [13], Backspace: [127], Escape: [27], Tab: [9],
    ArrowUp: [27, 91, 65], ArrowDown: [27, 91, 66], ArrowRight: [27, 91, 67], ArrowLeft: [27, 91, 68],
    Home: [27, 91, 72], End: [27, 91, 70], Delete: [27, 91, 51, 126],
  };
  const encoder = new TextEncoder();
  terminal.addEventListener('keydown', (event) => {
    let bytes = null;
    if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key)) {
      bytes = [event.key.toUpperCase().charCodeAt(0) - 64];
    } else if (keyBytes[event.key]) {
      bytes = keyBytes[event.key];
    } else if ([...event.key].length === 1 && !event.ctrlKey && !event.metaKey) {
      bytes = [...encoder.encode(event.key)];
    }
    if (bytes === null) return;
    event.preventDefault();
    typeBytes(bytes);
  });
  terminal.addEventListener('paste', (event) => {
    event.preventDefault();
    typeBytes([...encoder.encode(event.clipboardData.getData('text'))]);
  });

  function showConsole() {
    if (document.body.className !== 'console') {
      document.body.className = 'console';
      terminal.focus();
    }
  }
  function showScreen() {
    state = 'screen';
    document.body.className = 'screen';
    sizeCanvas();
    canvas.focus();
  }

  // ---- The canvas: a whole number of halves of 640 x 480 CSS pixels that
  // fits the window, at least 640 x 480. SDL draws at that size and the
  // browser shows each pixel as a whole square of device pixels.
  // Its corner also stands on a whole device pixel: the header's height
  // comes from the fonts a machine has, and a canvas half a pixel down would
  // be resampled, every pixel smeared over two.
  function sizeCanvas() {
    const top = document.querySelector('main').getBoundingClientRect().top + window.scrollY;
    const halves = Math.max(2, Math.floor(Math.min(window.innerWidth / 320,
      (window.innerHeight - top) / 240)));
    canvas.style.width = (320 * halves) + 'px';
    canvas.style.height = (240 * halves) + 'px';
    const ratio = window.devicePixelRatio || 1;
    canvas.style.left = '0px';
    canvas.style.top = '0px';
    const box = canvas.getBoundingClientRect();
    const x = box.left + window.scrollX;
    const y = box.top + window.scrollY;
    canvas.style.left = (Math.round(x * ratio) / ratio - x) + 'px';
    canvas.style.top = (Math.round(y * ratio) / ratio - y) + 'px';
  }
  window.addEventListener('resize', sizeCanvas);
  new ResizeObserver(sizeCanvas).observe(document.querySelector('header'));
  new ResizeObserver(sizeCanvas).observe(document.getElementById('help'));
  sizeCanvas();
  // SDL sets the canvas's size when the editor's screen opens.
  new MutationObserver(() => { if (running && canvas.width > 0) showScreen(); })
    .observe(canvas, { attributes: true, attributeFilter: ['width', 'height'] });
  canvas.addEventListener('mousedown', () => canvas.focus());

  // ---- The folder: its files as bytes by name, written into the program's
  // folder at each start, and the files the program writes there.
  let folder = { name: 'the sample\'s folder', files: {}, handle: null, onDisk: {} };
  for (const [name, base64] of Object.entries(window.mapeditSample)) {
    folder.files[name] = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  }
  const written = new Set();
  let writing = Promise.resolve();
  function noteWritten(path) {
    if (!path.startsWith(folderDir + '/')) return;
    const name = path.slice(folderDir.length + 1);
    if (name.includes('/') || name.startsWith('.')) return;
    written.add(name);
    setTimeout(takeWritten, 0);
  }
  function takeWritten() {
    const names = [...written];
    written.clear();
    for (const name of names) {
      let bytes;
      // The page reads what the program wrote whatever its mode (a map's
      // new file has its mode only once it is whole).
      const FS = running.FS;
      FS.ignorePermissions = true;
      try {
        bytes = FS.readFile(folderDir + '/' + name);
      } catch (e) {
        continue;  // a temporary name, gone again
      } finally {
        FS.ignorePermissions = false;
      }
      folder.files[name] = bytes;
      writing = writing.then(() => keepFile(name, bytes));
    }
  }
  window.mapeditWrites = () => writing;
  // A save goes back into the folder opened through the browser's file
  // handles (its backup, NAME.BAK, beside it as the program made it), and is
  // downloaded where there is none. The screen pictures of F12 are always
  // downloaded: a picture is for the user, not for the game's folder.
  async function keepFile(name, bytes) {
    const picture = /^MAPEDIT-\d+\.PNG$/i.test(name);
    if (folder.handle && !picture) {
      try {
        await keepVersionFound(name);
        const file = await folder.handle.getFileHandle(name, { create: true });
        const stream = await file.createWritable();
        await stream.write(bytes);
        await stream.close();
        folder.onDisk[name] = bytes;
        return;
      } catch (e) {
        writeText('\nmapedit: ' + name + ' could not be written back to the folder (' + e.message +
          '); it is downloaded instead\n');
      }
    }
    if (/\.BAK$/i.test(name)) return;  // the backup stays in the folder, never downloaded
    download(name, bytes);
  }
  // A file of the folder that another program changed since the page read
  // or wrote it is not written over unkept: that version goes first to a
  // name of its own beside it, STEM-found-TIME.EXT, as the program keeps a
  // version it finds changed on disk.
  const sameBytes = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  async function keepVersionFound(name) {
    let now;
    try {
      now = new Uint8Array(await (await (await folder.handle.getFileHandle(name)).getFile()).arrayBuffer());
    } catch (e) {
      return;  // not there: nothing to keep
    }
    const known = folder.onDisk[name];
    if (known && sameBytes(now, known)) return;
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name;
    const extension = dot > 0 ? name.slice(dot) : '';
    const t = new Date();
    const two = (n) => String(n).padStart(2, '0');
    const time = t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' + two(t.getHours()) +
      two(t.getMinutes()) + two(t.getSeconds());
    for (let copy = 1; ; ++copy) {
      const kept = stem + '-found-' + time + (copy > 1 ? '-' + copy : '') + extension;
      try {
        await folder.handle.getFileHandle(kept);
        continue;  // taken
      } catch (e) { /* free */ }
      const stream = await (await folder.handle.getFileHandle(kept, { create: true })).createWritable();
      await stream.write(now);
      await stream.close();
      writeText('mapedit: ' + name + ' was changed in the folder since it was read; that version is kept as ' +
        kept + '\n');
      return;
    }
  }
  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes]));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function readFolder(handle) {
    const files = {};
    for await (const [name, entry] of handle.entries()) {
      if (entry.kind !== 'file') continue;
      files[name] = new Uint8Array(await (await entry.getFile()).arrayBuffer());
    }
    return files;
  }
  // A new run of the program in another folder, or on a map of its own
  // (`args`: its command line). Not while the editor's screen is open: the
  // run there owns the canvas until it ends.
  function mayStartAnother() {
    if (state !== 'screen') return true;
    window.alert('End the editing first (E saves the map and ends it).');
    return false;
  }
  async function openFolder(handle, files, name) {
    if (!mayStartAnother()) return;
    if (unsaved() && !window.confirm('Leave the unsaved edits, and open ' + name + '?')) return;
    folder = { name, files, handle, onDisk: { ...files } };
    folderName.textContent = name;
    start();
  }
  window.mapeditOpenFolder = async (handle) => openFolder(handle, await readFolder(handle), handle.name);
  document.getElementById('open-folder').addEventListener('click', async () => {
    if (window.showDirectoryPicker) {
      try {
        await window.mapeditOpenFolder(await window.showDirectoryPicker({ mode: 'readwrite' }));
      } catch (e) { /* the picker was closed */ }
      return;
    }
    const input = document.createElement('input');
    input.type = 'file';
    input.webkitdirectory = true;
    input.addEventListener('change', async () => {
      const files = {};
      for (const file of input.files) files[file.name] = new Uint8Array(await file.arrayBuffer());
      const first = input.files[0];
      openFolder(null, files, first ? first.webkitRelativePath.split('/')[0] : 'a folder');
    });
    input.click();
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    const item = [...event.dataTransfer.items].find((i) => i.kind === 'file');
    if (!item) return;
    if (item.getAsFileSystemHandle) {
      const handle = await item.getAsFileSystemHandle();
      if (handle.kind === 'directory') { window.mapeditOpenFolder(handle); return; }
    }
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    if (!entry || !entry.isDirectory) return;
    const files = {};
    const entries = await new Promise((done) => entry.createReader().readEntries(done));
    for (const e of entries.filter((f) => f.isFile)) {
      const file = await new Promise((done) => e.file(done));
      files[file.name] = new Uint8Array(await file.arrayBuffer());
    }
    openFolder(null, files, entry.name);
  });

  const help = document.getElementById('help');
  document.getElementById('show-help').addEventListener('click', (event) => {
    help.hidden = !help.hidden;
    event.target.setAttribute('aria-expanded', String(!help.hidden));
  });

  // ---- Unsaved edits: the editor's title ends its map's name with " *".
  function unsaved() { return running !== null && / \*( |$)/.test(document.title); }
  window.addEventListener('beforeunload', (event) => {
    if (!unsaved()) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // ---- Rescue copies in the browser's own storage (IndexedDB), one for each
  // folder: the edits not yet saved, kept as they are made (the program
  // writes them as a rescue copy when asked, flow/web/keep_edits.cpp) and
  // offered again on the next visit.
  const rescueDir = '/data/mapedit/rescue';  // XDG_DATA_HOME is /data
  function rescueStore(mode, work) {
    return new Promise((done, failed) => {
      const open = indexedDB.open('mapedit', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('rescue', { keyPath: 'folder' });
      open.onerror = () => failed(open.error);
      open.onsuccess = () => {
        const db = open.result;
        const transaction = db.transaction('rescue', mode);
        const result = work(transaction.objectStore('rescue'));
        transaction.oncomplete = () => { db.close(); done(result && result.result); };
        transaction.onerror = () => { db.close(); failed(transaction.error); };
      };
    });
  }
  let rescueWrites = Promise.resolve();
  let rescuesKept = 0;
  window.mapeditRescuesKept = () => rescueWrites.then(() => rescuesKept);
  // Moves the rescue copies the program wrote out of its memory into the
  // browser's storage; the newest stands for the folder's unsaved edits.
  function takeRescueCopies(module) {
    const FS = module.FS;
    let names = [];
    try {
      names = FS.readdir(rescueDir).filter((n) => n !== '.' && n !== '..');
    } catch (e) {
      return;  // no copy written yet
    }
    const copies = names.filter((n) => !n.startsWith('.')).sort();
    FS.ignorePermissions = true;
    try {
      if (copies.length > 0) {
        const name = copies[copies.length - 1];
        let from = '';
        try { from = FS.readFile(rescueDir + '/.' + name + '.from', { encoding: 'utf8' }).trim(); } catch (e) { /* none */ }
        const copy = { folder: folder.name, name, map: from.split('/').pop(), time: Date.now(),
          bytes: FS.readFile(rescueDir + '/' + name) };
        rescueWrites = rescueWrites.then(() => rescueStore('readwrite', (store) => store.put(copy)))
          .then(() => { ++rescuesKept; }, (e) => console.warn('no rescue copy kept: ' + e));
      }
      for (const n of names) FS.unlink(rescueDir + '/' + n);
    } finally {
      FS.ignorePermissions = false;
    }
  }
  function forgetRescueCopy() {
    const name = folder.name;
    rescueWrites = rescueWrites.then(() => rescueStore('readwrite', (store) => store.delete(name)))
      .catch((e) => console.warn('the rescue copy stays: ' + e));
  }
  // Asks the program for a rescue copy of the edits; between keys only (the
  // program then waits), never while a key is being carried out.
  let keepTimer = null;
  function keepEdits() {
    keepTimer = null;
    if (!running || !running._mapedit_keep_edits) return;
    if (running._mapedit_keep_edits() === 1) takeRescueCopies(running);
  }
  let wasUnsaved = false;
  new MutationObserver(() => {
    const now = unsaved();
    if (now && keepTimer === null) keepTimer = setTimeout(keepEdits, 100);
    if (!now && wasUnsaved && running) forgetRescueCopy();  // saved
    wasUnsaved = now;
  }).observe(document.querySelector('title'), { childList: true, characterData: true, subtree: true });
  window.addEventListener('pagehide', () => { if (unsaved()) keepEdits(); });
  // The copy kept from an earlier visit, offered.
  async function offerRescueCopies() {
    let copies = [];
    try {
      copies = await rescueStore('readonly', (store) => store.getAll());
    } catch (e) {
      return;
    }
    if (!copies || copies.length === 0) return;
    const copy = copies.sort((a, b) => b.time - a.time)[0];
    const box = document.getElementById('rescue');
    document.getElementById('rescue-text').textContent = 'The edits of ' + (copy.map || 'a map') +
      ' in ' + copy.folder + ' were not saved when the page was left (' +
      new Date(copy.time).toLocaleString() + '); they are kept as ' + copy.name + '.';
    box.hidden = false;
    document.getElementById('rescue-download').onclick = () => download(copy.name, copy.bytes);
    // Opened as any map: the copy in the folder under its own name, the
    // editor started on it.
    document.getElementById('rescue-open').onclick = () => {
      if (!mayStartAnother()) return;
      folder.files[copy.name] = copy.bytes;
      box.hidden = true;
      start([copy.name]);
    };
    document.getElementById('rescue-forget').onclick = async () => {
      await rescueStore('readwrite', (store) => store.delete(copy.folder));
      box.hidden = true;
    };
  }

  // ---- A run of the program in the folder.
  let running = null;
  let runs = 0;
  // The clipboard: the system's through navigator.clipboard where the browser
  // lets the page have it (a secure page; reading may ask the user first),
  // and always the page's own copy, which serves when the system's cannot.
  let heldClipboard = '';
  async function writeClipboard(text) {
    heldClipboard = text;
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) { /* the page's own copy serves */ }
    return true;
  }
  async function readClipboard() {
    try {
      return await navigator.clipboard.readText();
    } catch (e) {
      return heldClipboard;
    }
  }
  // What the program does now, for the tests: 'starting', 'console' (reading
  // the console), 'console-waiting' (for a key there), 'screen' (editing),
  // 'ended'.
  let state = 'starting';
  window.mapeditState = () => state;
  let readingKey = false;  // the console reads a key (not a line)
  window.mapeditReadingKey = () => readingKey;
  function start(args = []) {
    const run = ++runs;
    if (running) {
      try { running.mapeditEnded = true; } catch (e) { /* gone */ }
    }
    running = null;
    state = 'starting';
    screenLines.splice(0, screenLines.length, '');
    typed.length = 0;
    showConsole();
    showTerminal();
    const config = {
      canvas,
      mapedit: {
        write: (bytes) => { if (run === runs) writeText(decoder.decode(bytes, { stream: true })); },
        readingKey: (key) => { readingKey = key; },
        nextByte: async () => {
          if (run !== runs) return new Promise(() => {});  // a run left behind waits for ever
          showConsole();
          while (typed.length === 0) {
            state = 'console-waiting';
            await new Promise((done) => { wake = done; });
          }
          state = 'console';
          return typed.shift();
        },
        writeClipboard,
        readClipboard,
        byteWithin: async (ms) => {
          if (typed.length === 0) {
            await new Promise((done) => { wake = done; setTimeout(done, ms); });
            wake = null;
          }
          return typed.length > 0;
        },
      },
      print: (text) => { if (run === runs) writeText(text + '\n'); },
      printErr: (text) => { if (run === runs) writeText(text + '\n'); },
      preRun: [(module) => {
        running = module;
        const FS = module.FS;
        FS.mkdir(folderDir);
        for (const [name, bytes] of Object.entries(folder.files)) {
          FS.writeFile(folderDir + '/' + name, bytes);
        }
        FS.chdir(folderDir);
        // Keys reach SDL only while the canvas has the focus.
        module.ENV.SDL_EMSCRIPTEN_KEYBOARD_ELEMENT = '#canvas';
        module.ENV.XDG_DATA_HOME = '/data';
        const close = FS.close;
        FS.close = (stream) => {
          const path = stream.path;
          const wrote = (stream.flags & 3) !== 0;
          close(stream);
          if (wrote) noteWritten(path);
        };
        const rename = FS.rename;
        FS.rename = (from, to) => {
          rename(from, to);
          noteWritten(FS.lookupPath(to).path);
        };
      }],
      thisProgram: 'mapedit',
      // main is called by the page (below), so that its end is seen: a
      // return after the program has waited for keys goes to no exit().
      noInitialRun: true,
    };
    const ended = (status, module) => {
      if (run !== runs) return;
      // A run that ended with its edits unsaved (a failed save) wrote its
      // rescue copy; one that saved them, or was ended by the break key at
      // the user's word, leaves nothing to keep.
      if (module) takeRescueCopies(module);
      if (status === 0 || status === 255) forgetRescueCopy();
      running = null;
      state = 'ended';
      writeText('\n[mapedit has ended' + (status === 0 ? '' : ' (exit code ' + status + ')') +
        ': press Enter to start it again]\n');
      showConsole();
      const again = (event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        terminal.removeEventListener('keydown', again);
        start();
      };
      terminal.addEventListener('keydown', again);
    };
    if (window.mapeditWasm) {
      config.wasmBinary = Uint8Array.from(atob(window.mapeditWasm), (c) => c.charCodeAt(0));
    }
    createMapedit(config).then((module) => {
      // argv: the program's name and `args`, each ended by a 0 byte.
      const words = ['mapedit', ...args].map((w) => encoder.encode(w + '\0'));
      const table = 4 * (words.length + 1);
      const argv = module._malloc(table + words.reduce((n, w) => n + w.length, 0));
      let at = argv + table;
      words.forEach((word, i) => {
        module.HEAPU8.set(word, at);
        module.HEAP32[(argv >> 2) + i] = at;
        at += word.length;
      });
      module.HEAP32[(argv >> 2) + words.length] = 0;
      return module.ccall('main', 'number', ['number', 'number'], [words.length, argv], { async: true })
        .then((status) => ended(status, module), (error) => {
          if (error && error.name === 'ExitStatus') {
            ended(error.status, module);
            return;
          }
          throw error;
        });
    }).catch((error) => {
      writeText('\nmapedit stopped: ' + error + '\n');
      ended(-1);
    });
  }
  window.mapeditFolder = () => folder;
  offerRescueCopies();
  start();
})();
