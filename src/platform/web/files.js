// The player's files kept in the browser: the game directory's changes mirrored into IndexedDB.
(function () {
  var W = Module.moflweb;
  var GAME = '/game', SAVE = '/save';
  var F = { ok: false, base: {}, busy: false, again: false };
  W.files = F;

  function note(text) {
    var n = document.getElementById('persist');
    if (n) n.textContent = text;
  }

  F.mount = function () {
    try {
      if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
      FS.mkdir(SAVE);
      FS.mount(IDBFS, {}, SAVE);
    } catch (e) {
      note('This browser keeps no files for this page: players, times and saved levels are lost when it is closed.');
      return;
    }
    addRunDependency('moflsave');
    FS.syncfs(true, function (err) {
      F.ok = !err;
      if (err) note('This browser keeps no files for this page: players, times and saved levels are lost when it is closed.');
      removeRunDependency('moflsave');
    });
  };

  // Every file under dir, as paths relative to it.
  function walk(dir, rel, out) {
    var names;
    try { names = FS.readdir(dir + rel); } catch (e) { return out; }
    names.forEach(function (n) {
      if (n === '.' || n === '..') return;
      var p = rel + '/' + n;
      var st = FS.stat(dir + p);
      if (FS.isDir(st.mode)) walk(dir, p, out);
      else if (FS.isFile(st.mode)) out[p] = st.size + ':' + st.mtime.getTime();
    });
    return out;
  }

  function makeDirs(path) {
    var parts = path.split('/').slice(1, -1), d = '';
    parts.forEach(function (p) {
      d += '/' + p;
      try { FS.mkdir(d); } catch (e) {}
    });
  }

  function copy(from, to) {
    makeDirs(to);
    FS.writeFile(to, FS.readFile(from));
  }

  // The stored files laid over the packaged ones, before the game reads any.
  F.restore = function () {
    if (F.ok) {
      var saved = walk(SAVE, '', {});
      Object.keys(saved).forEach(function (p) { copy(SAVE + p, GAME + p); });
    }
    F.base = walk(GAME, '', {});
  };

  // Whatever changed since the last look goes to the store.
  F.scan = function () {
    if (!F.ok) return;
    var now = walk(GAME, '', {}), changed = false;
    Object.keys(now).forEach(function (p) {
      if (F.base[p] === now[p]) return;
      copy(GAME + p, SAVE + p);
      changed = true;
    });
    Object.keys(F.base).forEach(function (p) {
      if (p in now) return;
      try { FS.unlink(SAVE + p); changed = true; } catch (e) {}
    });
    F.base = now;
    if (changed) F.flush();
  };

  F.flush = function () {
    if (F.busy) { F.again = true; return; }
    F.busy = true;
    FS.syncfs(false, function (err) {
      F.busy = false;
      if (err) note('Saving to the browser failed: ' + err);
      if (F.again) { F.again = false; F.flush(); }
    });
  };

  // The level and replay files, for the download list.
  F.list = function () {
    var all = walk(GAME, '', {});
    return Object.keys(all).filter(function (p) { return /^\/(lev|rec)\/[^/]+$/.test(p); }).sort();
  };

  F.download = function (p) {
    var data = FS.readFile(GAME + p);
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([data], { type: 'application/octet-stream' }));
    a.download = p.split('/').pop();
    document.body.appendChild(a);
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  };

  // An uploaded level or replay: the game's checks first; a refused file touches nothing.
  F.upload = function (file) {
    var reader = new FileReader();
    reader.onload = function () {
      var data = new Uint8Array(reader.result);
      var name = new TextEncoder().encode(file.name);
      var np = _malloc(name.length + 1), dp = _malloc(Math.max(1, data.length));
      HEAPU8.set(name, np);
      HEAPU8[np + name.length] = 0;
      HEAPU8.set(data, dp);
      var answer = UTF8ToString(_mofl_web_check(np, dp, data.length));
      _free(np);
      _free(dp);
      if (answer) { W.messageBox('Message', answer); return; }
      var dir = /\.lev$/i.test(file.name) ? '/lev/' : '/rec/';
      var path = GAME + dir + file.name;
      var there = true;
      try { FS.stat(path); } catch (e) { there = false; }
      if (there && !window.confirm(file.name + ' is already there. Replace it?')) return;
      FS.writeFile(path, data);
      F.scan();
      W.messageBox('Message', file.name + ' is now in ' + dir.slice(1));
    };
    reader.readAsArrayBuffer(file);
  };

  F.listen = function () {
    var sel = document.getElementById('files');
    var fill = function () {
      var keep = sel.value;
      sel.innerHTML = '';
      F.list().forEach(function (p) {
        var o = document.createElement('option');
        o.value = o.textContent = p.slice(1);
        sel.appendChild(o);
      });
      sel.value = keep;
    };
    sel.addEventListener('focus', fill);
    sel.addEventListener('mousedown', fill);
    document.getElementById('download').addEventListener('click', function () {
      if (!sel.value) fill();
      if (sel.value) F.download('/' + sel.value);
    });
    var up = document.getElementById('upload');
    up.addEventListener('change', function () {
      if (up.files.length) F.upload(up.files[0]);
      up.value = '';
    });
  };
})();
