// The page's half of the browser backend: input, canvas, sound, message box and the player's files.
(function () {
  // KeyboardEvent.code (a key's place, not its letter) to the game's scan codes;
  // the same keys and numbers as the SDL backend's table.
  var CODES = {
    Escape: 1, Digit1: 2, Digit2: 3, Digit3: 4, Digit4: 5, Digit5: 6, Digit6: 7, Digit7: 8,
    Digit8: 9, Digit9: 10, Digit0: 11, Minus: 12, Equal: 13, Backspace: 14, Tab: 15,
    KeyQ: 16, KeyW: 17, KeyE: 18, KeyR: 19, KeyT: 20, KeyY: 21, KeyU: 22, KeyI: 23, KeyO: 24,
    KeyP: 25, BracketLeft: 26, BracketRight: 27, Enter: 28, ControlLeft: 29,
    KeyA: 30, KeyS: 31, KeyD: 32, KeyF: 33, KeyG: 34, KeyH: 35, KeyJ: 36, KeyK: 37, KeyL: 38,
    Semicolon: 39, Quote: 40, Backquote: 41, ShiftLeft: 42, Backslash: 43,
    KeyZ: 44, KeyX: 45, KeyC: 46, KeyV: 47, KeyB: 48, KeyN: 49, KeyM: 50, Comma: 51,
    Period: 52, Slash: 53, ShiftRight: 54, NumpadMultiply: 55, AltLeft: 56, Space: 57,
    CapsLock: 58,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    F11: 87, F12: 88, F13: 100, F14: 101, F15: 102,
    NumLock: 69, ScrollLock: 70, Numpad7: 71, Numpad8: 72, Numpad9: 73, NumpadSubtract: 74,
    Numpad4: 75, Numpad5: 76, Numpad6: 77, NumpadAdd: 78, Numpad1: 79, Numpad2: 80,
    Numpad3: 81, Numpad0: 82, NumpadDecimal: 83, NumpadEqual: 141, NumpadComma: 179,
    NumpadEnter: 156, NumpadDivide: 181,
    IntlBackslash: 86, IntlRo: 115, KanaMode: 112, Convert: 121, NonConvert: 123, IntlYen: 125,
    ControlRight: 157, PrintScreen: 183, AltRight: 184, Pause: 197,
    Home: 199, ArrowUp: 200, PageUp: 201, ArrowLeft: 203, ArrowRight: 205, End: 207,
    ArrowDown: 208, PageDown: 209, Insert: 210, Delete: 211,
    MetaLeft: 219, MetaRight: 220, ContextMenu: 221, OSLeft: 219, OSRight: 220
  };
  var EV = { activate: 1, close: 2, lbutton: 4, rbutton: 5 };

  var W = {
    codes: CODES,
    keys: new Uint8Array(256),
    events: [],
    mouseX: 0,
    mouseY: 0,
    frames: 0, // presented so far, for the page's tests
    boxOpen: false,
    canvas: function () { return document.getElementById('screen'); },
    nextEvent: function () { return W.events.length ? W.events.shift() : 0; }
  };
  Module.moflweb = W;

  // ?step=MS&shot=MS&keys=300d57,348u57,...: the replay mode, for comparing the page's
  // frames with the headless backend's. The clock moves step ms a look at the input,
  // the keys go down (d) and up (u) at the given times, and the first frame at or after
  // shot stays on the canvas. The player's stored files stay out of it.
  W.fixed = (function () {
    var q = new URLSearchParams(window.location.search);
    var step = parseInt(q.get('step') || '0', 10);
    if (!(step > 0)) return null;
    var keys = (q.get('keys') || '').split(',').filter(Boolean).map(function (k) {
      var m = /^(\d+)([du])(\d+)$/.exec(k);
      return m ? { at: +m[1], down: m[2] === 'd', key: +m[3] } : null;
    }).filter(Boolean);
    return { step: step, shot: parseInt(q.get('shot') || '0', 10) || 0, keys: keys, shotAt: -1 };
  })();

  function $(id) { return document.getElementById(id); }

  W.say = function (text) {
    var s = $('status');
    if (s) { s.textContent = text; s.style.display = text ? 'block' : 'none'; }
  };

  // Whole multiples keep the pixels sharp; below one the picture is shrunk to fit.
  W.fit = function () {
    var c = W.canvas();
    if (!c) return;
    var s = Math.floor(Math.min(window.innerWidth / 640, window.innerHeight / 480));
    if (s < 1) s = Math.min(window.innerWidth / 640, window.innerHeight / 480);
    c.style.width = (640 * s) + 'px';
    c.style.height = (480 * s) + 'px';
  };

  W.start = function () {
    var c = W.canvas();
    W.ctx = c.getContext('2d');
    W.image = W.ctx.createImageData(640, 480);
    W.fit();
    W.say('');
    c.style.display = 'block';
  };

  // work: the game's milliseconds for the frame, summed for the performance figures.
  W.work = { frames: 0, ms: 0 };
  W.present = function (ptr, work) {
    if (!W.ctx) return;
    var t = performance.now();
    W.image.data.set(HEAPU8.subarray(ptr, ptr + 640 * 480 * 4));
    W.ctx.putImageData(W.image, 0, 0);
    W.frames++;
    W.work.frames++;
    W.work.ms += work + (performance.now() - t);
  };

  W.showCursor = function (show) {
    var c = W.canvas();
    if (c) c.style.cursor = show ? 'default' : 'none';
  };

  W.toggleFullscreen = function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
  };

  W.messageBox = function (title, text) {
    $('boxtitle').textContent = title;
    $('boxtext').textContent = text;
    $('box').style.display = 'flex';
    W.boxOpen = true;
    $('boxok').focus();
  };
  W.closeBox = function () {
    $('box').style.display = 'none';
    W.boxOpen = false;
  };

  W.ended = function (code) {
    W.endedWith = code;
    W.say(W.endText || 'The game has ended. Load the page again to play again.');
    var c = W.canvas();
    if (c) c.style.display = 'none';
  };

  // Sound: 11025 Hz samples played in the order queued; what is still queued
  // stands for the play position, as with the desktop's queue.
  var S = { ctx: null, chunks: [], offset: 0, queued: 0, paused: true, played: 0 };
  W.sound = S;
  S.open = function () { return (window.AudioContext || window.webkitAudioContext) ? 1 : 0; };
  S.queue = function (samples) {
    var f = new Float32Array(samples.length);
    for (var i = 0; i < samples.length; ++i) f[i] = samples[i] / 32768;
    S.chunks.push(f);
    S.queued += f.length;
  };
  S.queuedBytes = function () { return S.queued * 2; };
  S.pull = function (out) {
    var n = 0;
    while (n < out.length && !S.paused && S.chunks.length) {
      var c = S.chunks[0];
      var take = Math.min(c.length - S.offset, out.length - n);
      out.set(c.subarray(S.offset, S.offset + take), n);
      n += take;
      S.offset += take;
      S.queued -= take;
      S.played += take;
      if (S.offset === c.length) { S.chunks.shift(); S.offset = 0; }
    }
    out.fill(0, n);
  };
  // Browsers start sound only after a gesture: the first key or click.
  S.wake = function () {
    if (S.ctx) { if (S.ctx.state === 'suspended') S.ctx.resume(); return; }
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try { S.ctx = new AC({ sampleRate: 11025 }); } catch (e) { S.ctx = new AC(); }
    var step = 11025 / S.ctx.sampleRate;
    var node = S.ctx.createScriptProcessor(1024, 0, 1);
    var src = new Float32Array(Math.ceil(1024 * step) + 1);
    node.onaudioprocess = function (ev) {
      var out = ev.outputBuffer.getChannelData(0);
      if (step === 1) { S.pull(out); return; }
      var need = Math.round(out.length * step);
      var part = src.subarray(0, need);
      S.pull(part);
      for (var i = 0; i < out.length; ++i) out[i] = part[Math.min(need - 1, Math.floor(i * step))];
    };
    node.connect(S.ctx.destination);
    S.node = node;
  };

  function mouseAt(ev) {
    var c = W.canvas();
    var r = c.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    var x = Math.floor((ev.clientX - r.left) * 640 / r.width);
    var y = Math.floor((ev.clientY - r.top) * 480 / r.height);
    W.mouseX = Math.max(0, Math.min(639, x));
    W.mouseY = Math.max(0, Math.min(479, y));
  }

  function listen() {
    window.addEventListener('keydown', function (ev) {
      if (W.boxOpen) {
        if (ev.code === 'Enter' || ev.code === 'Escape' || ev.code === 'Space') { ev.preventDefault(); W.closeBox(); }
        return;
      }
      S.wake();
      if (ev.code === 'Enter' && ev.altKey) {
        if (!ev.repeat) W.toggleFullscreen();
        ev.preventDefault();
        return;
      }
      var k = CODES[ev.code];
      if (!k) return;
      W.keys[k] = 0x80;
      ev.preventDefault();
    });
    window.addEventListener('keyup', function (ev) {
      var k = CODES[ev.code];
      if (!k) return;
      W.keys[k] = 0;
      ev.preventDefault();
    });
    var c = W.canvas();
    c.addEventListener('mousemove', mouseAt);
    c.addEventListener('mousedown', function (ev) {
      S.wake();
      mouseAt(ev);
      if (ev.button === 0) W.events.push(EV.lbutton | 256);
      if (ev.button === 2) W.events.push(EV.rbutton | 256);
      ev.preventDefault();
    });
    window.addEventListener('mouseup', function (ev) {
      if (ev.button === 0) W.events.push(EV.lbutton);
      if (ev.button === 2) W.events.push(EV.rbutton);
    });
    c.addEventListener('contextmenu', function (ev) { ev.preventDefault(); });
    // Held keys are forgotten with the focus: their key-up goes elsewhere.
    window.addEventListener('blur', function () { W.keys.fill(0); W.events.push(EV.activate); });
    window.addEventListener('focus', function () { W.events.push(EV.activate | 256); });
    window.addEventListener('resize', W.fit);
    document.addEventListener('fullscreenchange', W.fit);
    $('boxok').addEventListener('click', W.closeBox);
    $('fullscreen').addEventListener('click', function () { W.toggleFullscreen(); });
  }

  // The packager's loader tells the package's size here before it fetches it; the
  // files it unpacks must add up to it, or the package arrived cut short.
  Module.getPreloadedPackage = function (name, size) { W.packageSize = size; return null; };
  W.packageArrived = function () {
    var sum = 0;
    var add = function (path) {
      var st = FS.stat(path);
      if (FS.isFile(st.mode)) { sum += st.size; return; }
      FS.readdir(path).forEach(function (n) { if (n !== '.' && n !== '..') add(path + '/' + n); });
    };
    try { add('/game'); add('/mofl.set'); } catch (e) { return 0; }
    return sum;
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () { listen(); W.files.listen(); W.files.mount(); });
  Module.print = function (t) { console.log(t); };
  Module.printErr = function (t) { console.warn(t); };
  Module.onAbort = function (what) {
    var why = String(what);
    if (/fetching of the wasm/.test(why)) why = 'the game program (mofl.wasm) could not be loaded';
    W.say('The game stopped: ' + why.replace(/[.\s]+$/, '') + '. Load the page again to retry.');
  };
})();
// A data package that is missing or cut short fails inside the loader's own script.
window.addEventListener('error', function (ev) {
  var W = Module.moflweb;
  if (W && !W.ctx) W.say('The game could not start: ' + (ev.message || 'a file failed to load') + '. Load the page again to retry.');
});
