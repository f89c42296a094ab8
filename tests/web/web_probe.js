// Figures of the browser build in headless Chromium (scripts/web-probe runs it):
//   node web_probe.js SITE_DIR DRIVER_DIR CHROMIUM RUNS
// Prints one line a run: "cold|warm first_prompt_ms=... first_frame_ms=...
// key_ms=..." (cold: the browser's first page since it started; warm: a
// later one, in a new context all the same) where
//   first_prompt_ms  from the page's navigation to the start dialogue's first
//                    question on the terminal panel (the program loaded and started)
//   first_frame_ms   to the editor's first frame handed to the canvas, the
//                    dialogue ("N", "SAMPLE.MAP") typed ahead as a pipe gives it
//   key_ms           the median of 20 presses of "=" from the key event to
//                    the frame that shows it handed to the canvas
// Each run opens a new browser context (nothing cached) on a server of its own.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [siteDir, driverDir, chromium, runsText] = process.argv.slice(2);
const puppeteer = require(path.join(driverDir, 'node_modules', 'puppeteer-core'));

// Injected before the page's scripts: the times of the first question and of
// every frame SDL hands to the canvas (putImageData), and the dialogue typed
// ahead on the terminal panel as soon as it is there.
function instrument() {
  window.probe = { frames: [], keys: [], prompt: 0 };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    window.probe.frames.push(performance.now());
  };
  window.addEventListener('keydown', (event) => window.probe.keys.push(event.timeStamp), true);
  document.addEventListener('DOMContentLoaded', () => {
    const terminal = document.getElementById('terminal');
    new MutationObserver(() => {
      if (!window.probe.prompt && terminal.textContent.includes('Y/N')) window.probe.prompt = performance.now();
    }).observe(terminal, { childList: true, subtree: true, characterData: true });
    for (const key of ['N', ...'SAMPLE.MAP', 'Enter']) {
      terminal.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    }
  });
}

async function main() {
  const temp = fs.mkdtempSync(path.join(process.env.TMPDIR || os.tmpdir(), 'mapedit-web-probe-'));
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname;
    const file = path.join(siteDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(siteDir) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    ignoreDefaultArgs: ['--headless'], userDataDir: path.join(temp, 'profile'),
    defaultViewport: { width: 1300, height: 1100, deviceScaleFactor: 1 } });
  try {
    for (let run = 0; run < Number(runsText); ++run) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.evaluateOnNewDocument(instrument);
      await page.goto(url);
      await page.waitForFunction(() => window.probe.frames.length > 0 && window.probe.prompt > 0,
        { timeout: 30000, polling: 10 });
      const start = await page.evaluate(() => ({ prompt: window.probe.prompt, frame: window.probe.frames[0] }));
      await page.focus('#canvas');
      const latencies = [];
      for (let i = 0; i < 20; ++i) {
        const before = await page.evaluate(() => window.probe.frames.length);
        await page.keyboard.press(i % 2 === 0 ? '=' : '-');
        await page.waitForFunction((n) => window.probe.frames.length > n, { timeout: 10000, polling: 5 }, before);
        latencies.push(await page.evaluate((n) => {
          const key = window.probe.keys[window.probe.keys.length - 1];
          return window.probe.frames[n] - key;
        }, before));
      }
      latencies.sort((a, b) => a - b);
      console.log((run === 0 ? 'cold ' : 'warm ') + 'first_prompt_ms=' + start.prompt.toFixed(1) + ' first_frame_ms=' + start.frame.toFixed(1) +
        ' key_ms=' + latencies[10].toFixed(2));
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(temp, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
