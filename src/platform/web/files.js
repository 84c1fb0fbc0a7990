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
})();
