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
    if (W.fixed) return;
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
    if (F.fill) F.fill();
  };

  // Whatever changed since the last look goes to the store: a safety net for writes that
  // did not come through the save routine, at the end and when the page is left.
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

  // One saved file straight into the store, in a transaction committed before the
  // game goes on: a page closed right after the save still has it on the next load.
  F.saved = function (path) {
    if (!F.ok) return;
    var abs;
    try { abs = FS.lookupPath(path).path; } catch (e) { return; }
    if (abs.indexOf(GAME + '/') !== 0) return;
    var rel = abs.slice(GAME.length);
    if (F.fill && /^\/(lev|rec)\//.test(rel)) F.fill();
    copy(GAME + rel, SAVE + rel);
    var st = FS.stat(GAME + rel);
    F.base[rel] = st.size + ':' + st.mtime.getTime();
    var db = IDBFS.dbs[SAVE];
    if (!db) { F.flush(); return; }
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      // The directories first: a load lays the entries out in path order.
      var parts = rel.split('/').slice(1, -1), d = SAVE;
      parts.forEach(function (p) {
        d += '/' + p;
        var ds = FS.stat(d);
        store.put({ timestamp: ds.mtime, mode: ds.mode }, d);
      });
      var kept = FS.stat(SAVE + rel);
      store.put({ timestamp: kept.mtime, mode: kept.mode, contents: FS.readFile(SAVE + rel) }, SAVE + rel);
      tx.onabort = function () { note('Saving to the browser failed: ' + (tx.error || 'the store refused it')); };
      if (tx.commit) tx.commit();
    } catch (e) {
      note('Saving to the browser failed: ' + e);
    }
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
      F.saved(path);
      W.messageBox('Message', file.name + ' is now in ' + dir.slice(1));
    };
    reader.readAsArrayBuffer(file);
  };

  F.listen = function () {
    window.addEventListener('pagehide', F.scan);
    document.addEventListener('visibilitychange', function () { if (document.hidden) F.scan(); });
    var sel = document.getElementById('files');
    // A choice that is gone falls to the first file, so the button always has one.
    F.fill = function () {
      var keep = sel.value, names = F.list().map(function (p) { return p.slice(1); });
      sel.innerHTML = '';
      names.forEach(function (n) {
        var o = document.createElement('option');
        o.value = o.textContent = n;
        sel.appendChild(o);
      });
      sel.value = names.indexOf(keep) >= 0 ? keep : (names[0] || '');
    };
    sel.addEventListener('focus', F.fill);
    sel.addEventListener('mousedown', F.fill);
    document.getElementById('download').addEventListener('click', function () {
      if (!sel.value) F.fill();
      if (sel.value) F.download('/' + sel.value);
      else W.messageBox('Message', 'There is no level or replay to download yet.');
    });
    var up = document.getElementById('upload');
    up.addEventListener('change', function () {
      if (up.files.length) F.upload(up.files[0]);
      up.value = '';
    });
  };
})();
