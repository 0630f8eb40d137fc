// The preferences folder kept in the browser's IndexedDB through emscripten's IDBFS (see
// prefs_storage.h). The folder lives in the page's memory; it is filled from IndexedDB before the game
// opens it, and copied back after every save that reached it and whenever the page is hidden.
//
// States: 'waiting' (another tab of this site has the saved progress open), 'loading', 'kept' (loaded;
// saves are copied to IndexedDB) and 'memory' (IndexedDB could not be read: nothing is copied over what
// it may hold, and progress lasts while the page is open). Each change is reported to the page's script
// through Module.onStorageStatus, and every fault is one line on the console.
mergeInto(LibraryManager.library, {
  $DeepwakePrefs__deps: ['$FS', '$IDBFS'],
  $DeepwakePrefs: {
    // A copy that has not answered in this time is taken as failed: IDBFS never answers a transaction
    // that the browser aborts (a full storage, for one).
    syncLimitMs: 5000,
    lockName: 'deepwake-progress',
    folder: '',
    state: 'loading',
    saves: 0,          // saves that reached the folder
    synced: 0,         // of those, the saves that IndexedDB holds
    failures: 0,       // copies to IndexedDB that failed
    problem: null,     // why the latest load or copy failed
    syncing: false,
    covering: 0,       // the saves the copy under way holds
    due: false,        // a save came during the copy under way: another one follows it
    attempt: 0,
    watchdog: null,

    report: function() {
      var p = DeepwakePrefs;
      if (Module.onStorageStatus) {
        Module.onStorageStatus({ state: p.state, saves: p.saves, synced: p.synced, failures: p.failures,
                                 problem: p.problem });
      }
    },

    describe: function(error) {
      if (error && error.name && error.message) {
        return error.name + ': ' + error.message + (error.errno !== undefined ? ' (errno ' + error.errno + ')' : '');
      }
      return String(error);
    },

    // Two tabs that each kept their own copy would overwrite each other's progress, so the folder is
    // held by one page of the site at a time (a Web Lock, dropped by the browser when the page goes).
    // A second page waits, saying why, and starts once the first one is closed.
    load: function(folder) {
      var p = DeepwakePrefs;
      p.folder = folder;
      var locks = typeof navigator === 'object' ? navigator.locks : undefined;
      if (!locks) {
        p.fill();
        return;
      }
      // A browser that refuses the lock (its storage switched off) has no copy to keep apart.
      var fillWithoutLock = function() {
        if (p.state === 'loading' || p.state === 'waiting') {
          p.fill();
        }
      };
      var holdForever = function() {
        p.fill();
        return new Promise(function() {});
      };
      locks.request(p.lockName, { ifAvailable: true }, function(lock) {
        if (lock) {
          return holdForever();
        }
        p.state = 'waiting';
        err('Deepwake is open in another tab or window of this browser; it starts here once that one is closed');
        p.report();
        locks.request(p.lockName, holdForever).catch(fillWithoutLock);
        return undefined;
      }).catch(fillWithoutLock);
    },

    fill: function() {
      var p = DeepwakePrefs;
      p.state = 'loading';
      try {
        try {
          FS.mkdir(p.folder);
        } catch (exists) {
          // made by the page beforehand
        }
        FS.mount(IDBFS, {}, p.folder);
        FS.syncfs(true, function(error) {
          if (error) {
            p.giveUp(error);
          } else {
            p.state = 'kept';
            p.report();
          }
        });
      } catch (error) {
        p.giveUp(error);
      }
    },

    giveUp: function(error) {
      var p = DeepwakePrefs;
      p.state = 'memory';
      p.problem = p.describe(error);
      err('Saved progress cannot be read from this browser\'s storage (IndexedDB: ' + p.problem + '); the game ' +
          'starts without it and writes nothing over it, so progress made now lasts only while the page is open');
      p.report();
    },

    // Copies the folder to IndexedDB; one copy at a time, and one more after it when saves came meanwhile.
    sync: function() {
      var p = DeepwakePrefs;
      if (p.state !== 'kept') {
        return;
      }
      if (p.syncing) {
        p.due = p.due || p.saves > p.covering;
        return;
      }
      p.syncing = true;
      p.due = false;
      p.covering = p.saves;
      var attempt = ++p.attempt;
      var finish = function(problem) {
        // The late answer of a copy already given up is not news.
        if (attempt !== p.attempt || !p.syncing) {
          return;
        }
        clearTimeout(p.watchdog);
        p.syncing = false;
        if (problem === null) {
          if (p.problem !== null) {
            err('Saved progress reached this browser\'s storage again after an earlier failure');
          }
          p.problem = null;
          p.synced = Math.max(p.synced, p.covering);
        } else {
          p.failures += 1;
          p.problem = problem;
          // A connection the browser closed stays closed: the next copy opens a new one.
          delete IDBFS.dbs[p.folder];
          err('Could not keep saved progress in this browser\'s storage (IndexedDB: ' + problem + '); the ' +
              'progress stays in the page\'s memory and the next save tries again');
        }
        p.report();
        if (p.due) {
          p.sync();
        }
      };
      p.watchdog = setTimeout(function() {
        finish('no answer in ' + p.syncLimitMs / 1000 + ' s');
      }, p.syncLimitMs);
      try {
        FS.syncfs(false, function(error) {
          finish(error ? p.describe(error) : null);
        });
      } catch (error) {
        finish(p.describe(error));
      }
    },

    syncIfBehind: function() {
      var p = DeepwakePrefs;
      if (p.synced < p.saves || p.problem !== null) {
        p.sync();
      }
    },

    watchThePage: function() {
      var p = DeepwakePrefs;
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') {
          p.syncIfBehind();
        }
      });
      window.addEventListener('pagehide', p.syncIfBehind);
    },
  },

  dw_prefs_storage_load__deps: ['$DeepwakePrefs'],
  dw_prefs_storage_load: function(folder) {
    DeepwakePrefs.watchThePage();
    DeepwakePrefs.load(UTF8ToString(folder));
    DeepwakePrefs.report();
  },

  dw_prefs_storage_is_loaded__deps: ['$DeepwakePrefs'],
  dw_prefs_storage_is_loaded: function() {
    return DeepwakePrefs.state === 'kept' || DeepwakePrefs.state === 'memory' ? 1 : 0;
  },

  dw_prefs_storage_saved__deps: ['$DeepwakePrefs'],
  dw_prefs_storage_saved: function() {
    DeepwakePrefs.saves += 1;
    DeepwakePrefs.sync();
  },
});
