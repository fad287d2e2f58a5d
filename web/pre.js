// Runs inside the game's module before main: the save folder lives on the browser's own
// storage (IndexedDB), read back before the game starts and written after every change.
Module['arguments'] = Module['arguments'] || ['--data-dir', '/data'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('hoopfall-save');
  FS.syncfs(true, function (err) {
    if (err) console.warn('hoopfall: the saved game could not be read from browser storage; starting fresh', err);
    removeRunDependency('hoopfall-save');
  });
});

(function () {
  var busy = false, again = false;
  // Called by the game at the end of each frame that changed the save.
  Module['hoopfallPersist'] = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('hoopfall: the save could not be written to browser storage', err);
      else Module['hoopfallSaves'] = (Module['hoopfallSaves'] || 0) + 1;
      if (again) { again = false; Module['hoopfallPersist'](); }
    });
  };
  Module['hoopfallSaving'] = function () { return busy || again; };
})();
