// Runs in the game's module before its main: the save folder on IndexedDB,
// read in full before the game starts; the few options a page address may
// give; and the copy back to IndexedDB after each save.
(function () {
  'use strict';
  var SAVE_DIR = '/save';

  // ?lang=en|cn|ft picks the language, ?fps shows frame times, ?log writes
  // the debug log to the console. Nothing else from the address reaches the game.
  var args = ['--data-dir', SAVE_DIR];
  var query = new URLSearchParams(location.search);
  var lang = query.get('lang');
  if (lang !== null && /^(en|cn|ft)$/.test(lang)) args.push('--lang', lang);
  if (query.has('fps')) args.push('--fps-overlay');
  if (query.has('log')) args.push('--log');
  Module['arguments'] = args;

  // Saves that the browser does not clear on its own when space runs short.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) {
      if (!granted) console.info('gemfall: the browser may clear this game\'s saves when space runs short');
    }).catch(function () {});
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(SAVE_DIR);
    try {
      FS.mount(IDBFS, {}, SAVE_DIR);
    } catch (e) {
      console.warn('gemfall: no IndexedDB here (' + e + '); this visit\'s progress will not be kept');
      return;
    }
    addRunDependency('gemfall-save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('gemfall: the saved game could not be read (' + err + '); starting from a new record');
      removeRunDependency('gemfall-save');
    });
  });

  // Sound. A browser keeps a page's audio asleep until the user acts on it,
  // and grants that on the release of a touch, not its start; SDL resumes the
  // context only once, on touchstart, and cancels the touch so no click
  // follows. So every release, key and click resumes it again whenever it is
  // found asleep. A hidden tab is silenced (its frames stop, its music would
  // not) and woken when shown again, if it was playing when hidden.
  function audioContext() {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  }
  function wake() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().catch(function () {});
  }
  ['touchend', 'pointerup', 'mouseup', 'keydown', 'click'].forEach(function (type) {
    // Capture, on the window: before the canvas's own listeners can stop the event.
    window.addEventListener(type, wake, { capture: true, passive: true });
  });
  var hiddenWhilePlaying = false;
  document.addEventListener('visibilitychange', function () {
    var ctx = audioContext();
    if (!ctx) return;
    if (document.hidden) {
      hiddenWhilePlaying = ctx.state === 'running';
      if (hiddenWhilePlaying) ctx.suspend().catch(function () {});
    } else if (hiddenWhilePlaying) {
      hiddenWhilePlaying = false;
      ctx.resume().catch(function () {});
    }
  });

  var copying = false;
  var again = false;
  // Whether a save is still on its way to IndexedDB (for the page's tests).
  Module['gemfallSaving'] = function () {
    return copying || again;
  };
  Module['gemfallPersist'] = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.warn('gemfall: the game could not be saved to IndexedDB (' + err + ')');
      if (again) {
        again = false;
        Module['gemfallPersist']();
      }
    });
  };
})();
