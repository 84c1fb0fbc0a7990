// Loads a page in headless Chromium and prints what it leaves in window.benchDone.text.
// usage: node --experimental-websocket inchromium.mjs CHROMIUM URL WORKDIR
import { spawn } from 'node:child_process';

const [chromium, url, work] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const browser = spawn(chromium, ['--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-port=0',
  '--user-data-dir=' + work + '/profile', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
try {
  const wsUrl = await new Promise((resolve, reject) => {
    let err = '';
    browser.stderr.on('data', (d) => {
      err += d;
      const m = err.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    browser.on('exit', () => reject(new Error('chromium ended: ' + err)));
  });
  const port = new URL(wsUrl).port;
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const ws = new WebSocket(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
  await new Promise((r) => ws.addEventListener('open', r));
  let nextId = 1;
  const waiting = new Map();
  ws.addEventListener('message', (ev) => {
    const m = JSON.parse(ev.data);
    if (m.id && waiting.has(m.id)) { waiting.get(m.id)(m); waiting.delete(m.id); }
  });
  const send = (method, params = {}) => new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    ws.send(JSON.stringify({ id, method, params }));
  });
  await send('Page.navigate', { url });
  for (const end = Date.now() + 300000; Date.now() < end; await sleep(500)) {
    const r = await send('Runtime.evaluate', { expression: 'window.benchDone', returnByValue: true });
    const done = r.result && r.result.result && r.result.result.value;
    if (done) {
      process.stdout.write(done.text);
      process.exitCode = done.code;
      break;
    }
  }
  if (process.exitCode === undefined) { console.error('the page did not finish'); process.exitCode = 1; }
  ws.close();
} finally {
  browser.kill();
}
