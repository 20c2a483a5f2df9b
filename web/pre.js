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

  // One tab plays at a time: two tabs saving over each other's record would
  // lose progress. The tab that holds the lock plays; another one says so
  // and offers to play here, and takes over once the first has saved and
  // stopped. Without Web Locks (old browsers) every tab plays, as before.
  var LOCK = 'gemfall-play';
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('gemfall') : null;
  var release = null;  // gives the lock up
  var stopped = false;  // this tab handed the game over: it saves nothing more

  function notice(text, button, onPress) {
    var box = document.getElementById('gemfall-elsewhere');
    if (!box) {
      box = document.createElement('div');
      box.id = 'gemfall-elsewhere';
      box.setAttribute('role', 'dialog');
      box.style.cssText = 'position:fixed;inset:0;display:flex;flex-direction:column;gap:20px;align-items:center;' +
        'justify-content:center;background:rgba(20,14,48,.94);color:#f4ecff;text-align:center;padding:24px;' +
        'font:600 20px/1.4 system-ui,sans-serif;z-index:10';
      document.body.appendChild(box);
    }
    box.textContent = '';
    var line = document.createElement('p');
    line.textContent = text;
    box.appendChild(line);
    if (button) {
      var b = document.createElement('button');
      b.id = 'gemfall-play-here';
      b.textContent = button;
      b.style.cssText = 'font:700 20px system-ui,sans-serif;padding:14px 28px;border:0;border-radius:28px;' +
        'background:#4fc25a;color:#fff';
      b.addEventListener('click', onPress);
      box.appendChild(b);
    }
    var status = document.getElementById('status');
    if (status) status.textContent = '';
  }
  function hideNotice() {
    var box = document.getElementById('gemfall-elsewhere');
    if (box) box.remove();
  }
  function holdThen(start) {
    return function (lock) {
      if (!lock) return undefined;
      return new Promise(function (resolve) {
        release = resolve;
        start();
      });
    };
  }
  function claim(start, tries) {
    if (!(navigator.locks && navigator.locks.request)) {
      start();
      return;
    }
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return holdThen(start)(lock);
      // A reload's old page may not have let go yet: ask again a moment later.
      if ((tries || 0) < 4) {
        setTimeout(function () { claim(start, (tries || 0) + 1); }, 150);
        return undefined;
      }
      notice('Gemfall is open in another tab.', 'Play here', function () {
        notice('Waiting for the other tab to save…');
        if (channel) channel.postMessage('take-over');
        navigator.locks.request(LOCK, holdThen(function () {
          hideNotice();
          start();
        }));
      });
      return undefined;
    });
  }
  // Asked to hand over: stop, let the last save land, then give the lock up.
  if (channel) {
    channel.onmessage = function (e) {
      if (e.data !== 'take-over' || !release || stopped) return;
      stopped = true;
      if (Module['pauseMainLoop']) Module['pauseMainLoop']();
      var ctx = audioContext();
      if (ctx) ctx.suspend().catch(function () {});
      (function handOver() {
        if (copying || again) return setTimeout(handOver, 30);
        notice('Gemfall is playing in another tab now.', 'Play here', function () {
          location.reload();
        });
        release();
        release = null;
      })();
    };
  }

  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(SAVE_DIR);
    addRunDependency('gemfall-tab');
    claim(function () {
      try {
        FS.mount(IDBFS, {}, SAVE_DIR);
      } catch (e) {
        console.warn('gemfall: no IndexedDB here (' + e + '); this visit\'s progress will not be kept');
        removeRunDependency('gemfall-tab');
        return;
      }
      FS.syncfs(true, function (err) {
        if (err) console.warn('gemfall: the saved game could not be read (' + err + '); starting from a new record');
        removeRunDependency('gemfall-tab');
      });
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
  function persist() {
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
        persist();  // a save asked for before the hand-over still lands
      }
    });
  }
  Module['gemfallPersist'] = function () {
    if (!stopped) persist();  // handed over: the other tab's record is the one kept
  };
})();
