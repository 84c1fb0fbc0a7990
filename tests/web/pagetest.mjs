// Drives the page in headless Chromium over its DevTools protocol: intro, new player, a ride, a second
// load, a save with the page closed at once, the replay mode's ride, and a missing data package.
// usage: node --experimental-websocket pagetest.mjs CHROMIUM URL WORKDIR LEVELFILE RIDEKEYS [BROKENURL]
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';

const [chromium, url, work, levelFile, rideKeys, brokenUrl] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const fail = (msg) => { console.error('FAIL: ' + msg); process.exitCode = 1; throw new Error(msg); };

const browser = spawn(chromium, ['--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-port=0',
  '--user-data-dir=' + work + '/profile', '--autoplay-policy=no-user-gesture-required', '--window-size=1400,1100',
  'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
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
const devtools = (path, method = 'GET') => fetch(`http://127.0.0.1:${port}${path}`, { method });
let ws, target;
let nextId = 1;
const waiting = new Map();
// Talks to one tab; a closed tab is left for a new one.
const attach = async (t) => {
  target = t;
  ws = new WebSocket(t.webSocketDebuggerUrl);
  await new Promise((r) => ws.addEventListener('open', r));
  ws.addEventListener('message', (ev) => {
    const m = JSON.parse(ev.data);
    if (m.id && waiting.has(m.id)) { waiting.get(m.id)(m); waiting.delete(m.id); }
  });
  await send('Page.enable');
  await send('Runtime.enable');
};
const send = (method, params = {}) => new Promise((resolve) => {
  const id = nextId++;
  waiting.set(id, resolve);
  ws.send(JSON.stringify({ id, method, params }));
});
await attach((await (await devtools('/json/list')).json()).find((t) => t.type === 'page'));
const evaluate = async (expr) => {
  const r = await send('Runtime.evaluate', { expression: expr, awaitPromise: true, returnByValue: true });
  if (r.result.exceptionDetails) return undefined;
  return r.result.result.value;
};
const until = async (what, expr, ms = 30000, every = 100) => {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(every))
    if (await evaluate(expr)) return;
  fail('timed out waiting for ' + what + '; the page says: ' + await evaluate("document.getElementById('status').textContent"));
};

const KEYS = { Space: [' ', 32], Enter: ['Enter', 13], Escape: ['Escape', 27], ArrowUp: ['ArrowUp', 38] };
const keyEvent = (type, code) => {
  const [key, vk] = KEYS[code] || [code.slice(3).toLowerCase(), code.charCodeAt(3)];
  return send('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: vk });
};
const press = async (code, hold = 60) => { await keyEvent('keyDown', code); await sleep(hold); await keyEvent('keyUp', code); };
const typeText = async (text) => { for (const c of text) { await press('Key' + c.toUpperCase()); await sleep(120); } };
const click = async (selector) => {
  const at = await evaluate(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  for (const type of ['mousePressed', 'mouseReleased'])
    await send('Input.dispatchMouseEvent', { type, x: at[0], y: at[1], button: 'left', clickCount: 1 });
};
const canvasPng = async (name) => {
  const data = await evaluate("document.getElementById('screen').toDataURL('image/png')");
  writeFileSync(`${work}/${name}.png`, Buffer.from(data.split(',')[1], 'base64'));
};
const canvasSum = () => evaluate(`(() => { const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, 640, 480).data; let s = 0;
  for (let i = 0; i < d.length; i += 7) s = (s * 31 + d[i]) >>> 0; return s; })()`);

try {
  const t0 = Date.now();
  await send('Page.navigate', { url });
  await until('the intro', 'Module.moflweb && Module.moflweb.frames > 2');
  console.log(`intro after ${Date.now() - t0} ms`);
  await sleep(500);
  await canvasPng('intro');

  if (await evaluate('!!Module.moflweb.sound.ctx')) fail('sound started before a key or click');

  // The download button: a packaged level, byte for byte.
  await send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work + '/downloads' });
  await evaluate("document.getElementById('files').value = 'lev/tutor1.lev'");
  await click('#download');
  const downloaded = work + '/downloads/tutor1.lev';
  for (let i = 0; i < 50 && !(existsSync(downloaded) && readFileSync(downloaded).equals(readFileSync(levelFile))); ++i) await sleep(100);
  if (!existsSync(downloaded) || !readFileSync(downloaded).equals(readFileSync(levelFile))) fail('the download did not give the level');

  await press('Space');
  await sleep(1500);
  if (await evaluate('Module.moflweb.sound.ctx && Module.moflweb.sound.ctx.state') !== 'running') fail('the first key did not start the sound');
  await canvasPng('name');
  // The mouse in screen pixels at scale 2: each canvas pixel is 2 x 2 page pixels.
  await send('Emulation.setDeviceMetricsOverride', { width: 1400, height: 1000, deviceScaleFactor: 1, mobile: false });
  await until('the canvas at scale 2', "document.getElementById('screen').style.width === '1280px'", 3000);
  const box = await evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect(); return [r.x, r.y]; })()");
  for (const [x, y] of [[0, 0], [639, 479], [100, 50]]) {
    await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: box[0] + 2 * x + 1, y: box[1] + 2 * y + 1 });
    const got = await evaluate('[Module.moflweb.mouseX, Module.moflweb.mouseY]');
    if (got[0] !== x || got[1] !== y) fail(`the mouse at screen pixel ${x},${y} read as ${got}`);
  }
  await send('Emulation.clearDeviceMetricsOverride');
  // Full screen from the button, back, and on Alt+Enter; the canvas stays at a whole scale.
  const altEnter = async () => {
    for (const type of ['keyDown', 'keyUp'])
      await send('Input.dispatchKeyEvent', { type, code: 'Enter', key: 'Enter', windowsVirtualKeyCode: 13, modifiers: 1 });
  };
  await click('#fullscreen');
  await until('full screen from the button', '!!document.fullscreenElement', 3000);
  await click('#fullscreen');
  await until('the window from the button', '!document.fullscreenElement', 3000);
  await altEnter();
  await until('full screen from Alt+Enter', '!!document.fullscreenElement', 3000);
  const scale = await evaluate("parseInt(document.getElementById('screen').style.width) / 640");
  if (!Number.isInteger(scale) || scale < 1) fail('the full screen canvas is at scale ' + scale);
  await altEnter();
  await until('the window from Alt+Enter', '!document.fullscreenElement', 3000);
  await typeText('web');
  await press('Enter');
  await sleep(1500);
  const menu = await canvasSum();
  await press('Enter'); // Play
  await sleep(1500);
  await press('Enter'); // level 1
  await sleep(2500);
  const rideStart = await canvasSum();
  await evaluate('Module.moflweb.work = { frames: 0, ms: 0 }');
  await keyEvent('keyDown', 'ArrowUp');
  await sleep(2500);
  const gameTime = await evaluate('Module.moflweb.work');
  console.log(`ride: ${gameTime.frames} frames, ${(gameTime.ms / gameTime.frames).toFixed(2)} ms of game time per frame`);
  const rideLater = await canvasSum();
  if (!(await evaluate('Module.moflweb.sound.played') > 11025)) fail('the ride played less than a second of sound');
  await keyEvent('keyUp', 'ArrowUp');
  await canvasPng('ride');
  if (rideStart === menu) fail('level 1 did not start');
  if (rideLater === rideStart) fail('the held throttle did not move the ride');
  // Out of the ride, the level list and the main menu, and "Yes" to the quit question:
  // the game writes the player's state as it ends.
  for (const k of ['Escape', 'Escape', 'Escape', 'Escape', 'Enter']) { await press(k); await sleep(1200); }
  await until('the end of the game', 'Module.moflweb.endedWith === 0', 5000);
  await until('the player in the browser store', `(() => { try { return FS.readFile('/save/state.dat').length > 0; } catch (e) { return false; } })()`, 5000);
  await sleep(1000);

  // Uploads: files that are not a level or replay are refused and store nothing; a level is taken.
  const upload = async (file) => {
    const doc = await send('DOM.getDocument');
    const input = await send('DOM.querySelector', { nodeId: doc.result.root.nodeId, selector: '#upload' });
    await send('DOM.setFileInputFiles', { nodeId: input.result.nodeId, files: [file] });
    await until('the upload answer', "Module.moflweb.boxOpen", 5000);
    const text = await evaluate("document.getElementById('boxtext').textContent");
    await evaluate('Module.moflweb.closeBox()');
    return text;
  };
  const exists = (p) => evaluate(`(() => { try { FS.stat('${p}'); return true; } catch (e) { return false; } })()`);
  for (const [name, says] of [['bad.lev', 'Corrupt level file!: bad.lev'],
    ['cut.rec', 'Nem sikerult olvasni recorded file-bol!: cut.rec'],
    ['notes.txt', 'Not a level or replay file name: notes.txt']]) {
    writeFileSync(`${work}/${name}`, 'not a level at all');
    const refused = await upload(`${work}/${name}`);
    if (refused !== says) fail(`${name} was answered with: ${refused}`);
    for (const p of ['/game/lev/', '/game/rec/', '/save/lev/', '/save/rec/', '/game/', '/save/'])
      if (await exists(p + name)) fail(`the refused ${name} was stored in ${p}`);
  }
  writeFileSync(`${work}/mine.lev`, readFileSync(levelFile));
  const taken = await upload(`${work}/mine.lev`);
  if (taken !== 'mine.lev is now in lev/') fail('a level was answered with: ' + taken);
  if (!await exists('/save/lev/mine.lev')) fail('the uploaded level was not kept');

  await send('Page.reload');
  await until('the intro after a reload', 'Module.moflweb && Module.moflweb.frames > 2');
  const note = await evaluate("document.getElementById('persist').textContent");
  if (note) fail('the page says files are not kept: ' + note);
  await sleep(500);
  await press('Space');
  await sleep(1500);
  await press('Enter'); // the chooser's cursor waits on the known player
  await sleep(1500);
  await canvasPng('second');
  // The title row: white letters on the menu (and the chooser), none on the name prompt,
  // whose text sits lower; the moving balls are never white.
  const titleWhite = await evaluate(`(() => { const d = document.getElementById('screen').getContext('2d')
    .getImageData(200, 28, 240, 28).data; let n = 0;
    for (let i = 0; i < d.length; i += 4) n += d[i] > 220 && d[i + 1] > 220 && d[i + 2] > 220; return n; })()`);
  if (titleWhite < 100) fail(`the second load asked for a new player (${titleWhite} white pixels in the title row)`);
  if (!await exists('/game/lev/mine.lev')) fail('the uploaded level was lost on the second load');
  console.log('the second load found the player and the uploaded level');

  // A save, and the tab closed as soon as the game has written it: the next load has it.
  await press('Enter'); // Play
  await sleep(1500);
  await press('Enter'); // level 1
  await sleep(2500);
  await press('KeyI'); // a screenshot
  await until('the screenshot', `(() => { try { return FS.stat('/game/snap00.pcx').size > 0; } catch (e) { return false; } })()`, 5000, 5);
  const shotSize = await evaluate("FS.stat('/game/snap00.pcx').size");
  ws.close();
  await devtools('/json/close/' + target.id);
  await attach(await (await devtools('/json/new?' + encodeURIComponent(url), 'PUT')).json());
  await until('the intro in a new tab', 'Module.moflweb && Module.moflweb.frames > 2');
  const kept = await evaluate(`(() => { try { return FS.stat('/game/snap00.pcx').size; } catch (e) { return -1; } })()`);
  if (kept !== shotSize) fail(`the screenshot saved just before the tab was closed came back with ${kept} bytes, not ${shotSize}`);
  console.log(`a save with the tab closed at once: kept (${kept} bytes)`);

  // The replay mode: the keys of ride.keys on the headless backend's clock, to the frame to compare.
  const lines = readFileSync(rideKeys, 'utf8').split('\n').map((l) => l.trim().split(/\s+/)).filter((w) => w[0] && w[0][0] !== '#');
  const param = (name) => lines.find((w) => w[0] === name)[1];
  const keys = lines.filter((w) => /^\d+$/.test(w[0])).map((w) => w[0] + w[1][0] + w[2]).join(',');
  await send('Page.navigate', { url: `${url}?step=${param('step')}&shot=${param('shot')}&keys=${keys}` });
  await until('the frame of the replayed ride', 'Module.moflweb && Module.moflweb.fixed && Module.moflweb.fixed.shotAt >= 0', 60000);
  await canvasPng('replayride');
  console.log(`replayed ride: the frame at ${await evaluate('Module.moflweb.fixed.shotAt')} ms of its clock`);

  if (brokenUrl) {
    // Pages whose data package is missing or cut short, or whose program is missing, say so
    // instead of staying blank.
    const status = "document.getElementById('status').textContent";
    for (const [dir, says] of [['nodata', 'could not start'], ['cut', 'The game data package (mofl.data) is damaged'],
      ['nowasm', 'the game program (mofl.wasm) could not be loaded']]) {
      await send('Page.navigate', { url: brokenUrl + dir + '/' });
      await until(`the message of the page in ${dir}/`, `${status}.indexOf(${JSON.stringify(says)}) >= 0 ||
        document.getElementById('boxtext').textContent.indexOf(${JSON.stringify(says)}) >= 0`, 15000);
      console.log(`${dir}/: ` + (await evaluate(status) || await evaluate("document.getElementById('boxtext').textContent")));
    }
  }

  // A browser that keeps nothing for the page: the game runs, and the page says its files are not kept.
  await send('Page.addScriptToEvaluateOnNewDocument', { source: "Object.defineProperty(window, 'indexedDB', { value: undefined })" });
  await send('Page.navigate', { url });
  await until('the intro without a store', 'Module.moflweb && Module.moflweb.frames > 2');
  const unkept = await evaluate("document.getElementById('persist').textContent");
  if (!/keeps no files/.test(unkept)) fail('without a store the page says: ' + unkept);
  console.log('without a store: ' + unkept);
} finally {
  ws.close();
  browser.kill();
}
