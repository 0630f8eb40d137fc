// The browser test's checks of saved progress in IndexedDB and of analytics
// in local storage: damage, copies that fail, storage the browser refuses, and
// a second tab. Each group gets a browser context of its own (fresh storage).
import assert from 'node:assert/strict';

import {
  LANDSCAPE, openGame, phone, savedFile, setHidden, shot, status, tapButton, waitFor, waitForEvent,
  waitForMenu, waitForSavesKept,
} from './page_driver.mjs';

const hasLine = (lines, text) => lines.some((line) => line.includes(text));

// The sound setting is saved at once, so a tap on it is a save the test can make at will.
async function openTopPanel(page) {
  await tapButton(page, 'MainArrow');
  await waitForEvent(page, 'panelOpen');
}

async function toggleSound(page) {
  const saves = (await status(page)).storage.saves;
  await tapButton(page, 'AudioEnabler');
  await waitFor(page, 'the save to reach the folder', (n) => window.deepwake.storage.saves > n, saves);
}

const soundVolume = async (page) => (await savedFile(page)).float.MusicVolume;

async function keepsADamagedSaveAside(context, url, out, check) {
  await check('a damaged saved file in IndexedDB is kept aside and the last good copy is loaded', async () => {
    const first = await openGame(context, url, phone(LANDSCAPE));
    await waitForMenu(first.page);
    await waitForSavesKept(first.page);
    // The last good copy holds progress; the file itself is cut short.
    await first.page.evaluate(() => new Promise((resolve, reject) => {
      const copy = JSON.parse(FS.readFile('/prefs/prefs.json.bak', { encoding: 'utf8' }));
      copy.int['Coin ammount'] = 4321;
      FS.writeFile('/prefs/prefs.json.bak', JSON.stringify(copy));
      FS.writeFile('/prefs/prefs.json', '{"int": {"Coin ammount": 12');
      FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
    }));
    await first.page.close();

    const { page, problems, warnings } = await openGame(context, url, phone(LANDSCAPE));
    await waitForMenu(page);
    const files = await page.evaluate(() => FS.readdir('/prefs'));
    assert.ok(files.includes('prefs.json.corrupt-1'), `files in /prefs: ${files.join(', ')}`);
    assert.ok(hasLine(warnings, 'could not be read'), warnings.join('\n'));
    const s = await status(page);
    assert.equal(s.coins, 4321, 'the balance of the last good copy');
    assert.equal(s.fault, null);
    // The damaged file kept aside reaches IndexedDB too.
    await waitForSavesKept(page);
    await page.reload();
    await waitForMenu(page);
    assert.ok((await page.evaluate(() => FS.readdir('/prefs'))).includes('prefs.json.corrupt-1'));
    assert.equal((await status(page)).coins, 4321);
    await page.close();
    assert.deepEqual(problems, []);
  });
}

async function retriesACopyThatFailed(context, url, out, check) {
  const opened = await openGame(context, url, phone(LANDSCAPE));
  const { page, problems, warnings } = opened;
  await waitForMenu(page);
  await waitForSavesKept(page);
  await openTopPanel(page);

  await check('a copy to IndexedDB that fails is reported, the progress stays in memory, and a hidden page copies it', async () => {
    // The browser closes its connection to IndexedDB (the player cleared the site's data, say).
    await page.evaluate(() => IDBFS.dbs['/prefs'].close());
    await toggleSound(page);
    await waitFor(page, 'the failed copy', () => window.deepwake.storage.failures === 1);
    assert.ok(hasLine(warnings, 'Could not keep saved progress in this browser\'s storage (IndexedDB: InvalidStateError'),
      warnings.join('\n'));
    assert.equal(await soundVolume(page), 0, 'the save stays in the page\'s memory');
    assert.ok((await status(page)).storage.synced < (await status(page)).storage.saves);
    await setHidden(page, true);
    await waitForSavesKept(page);
    await setHidden(page, false);
    assert.ok(hasLine(warnings, 'reached this browser\'s storage again'), warnings.join('\n'));
  });

  await check('a copy the browser aborts (a full storage) is given up after its time and the next save copies all', async () => {
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      window.restorePut = () => { IDBObjectStore.prototype.put = put; };
      // As with a full disk, the writes are taken and the transaction fails afterwards.
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        queueMicrotask(() => {
          try {
            transaction.abort();
          } catch {
            // aborted by an earlier write of the same copy
          }
        });
        return request;
      };
    });
    await toggleSound(page);
    await waitFor(page, 'the copy given up', () => window.deepwake.storage.failures === 2);
    assert.ok(hasLine(warnings, 'no answer in 5 s'), warnings.join('\n'));
    await page.evaluate(() => window.restorePut());
    await toggleSound(page);
    await waitForSavesKept(page);
    await page.reload();
    await waitForMenu(page);
    assert.equal(await soundVolume(page), 0, 'the last save reached IndexedDB');
  });
  await page.close();
  assert.deepEqual(problems, []);
}

async function playsWhenTheStorageIsRefused(context, url, out, check) {
  await check('storage the browser refuses: the game plays from memory, says why, and writes nothing over IndexedDB', async () => {
    // A first visit keeps the sound switched off.
    const first = await openGame(context, url, phone(LANDSCAPE));
    await waitForMenu(first.page);
    await openTopPanel(first.page);
    await toggleSound(first.page);
    await waitForSavesKept(first.page);
    assert.equal(await soundVolume(first.page), 0);
    await first.page.close();

    // This visit, IndexedDB refuses to open once and local storage is switched off.
    const refuse = () => {
      const open = IDBFactory.prototype.open;
      let refused = false;
      IDBFactory.prototype.open = function (...args) {
        if (!refused) {
          refused = true;
          throw new DOMException('Internal error opening backing store for indexedDB.open.', 'UnknownError');
        }
        return open.apply(this, args);
      };
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get: () => { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
      });
    };
    const { page, problems, warnings } = await openGame(context, url, phone(LANDSCAPE), refuse);
    await waitForMenu(page);
    await waitForEvent(page, 'saveStart');
    const s = await status(page);
    assert.equal(s.storage.state, 'memory');
    assert.equal(s.fault, null);
    assert.ok(hasLine(warnings, 'Saved progress cannot be read from this browser\'s storage (IndexedDB: UnknownError'),
      warnings.join('\n'));
    assert.ok(hasLine(warnings, 'Analytics: cannot write the browser\'s local storage (SecurityError'), warnings.join('\n'));
    assert.ok(hasLine(warnings, 'StorageNotWritable'), warnings.join('\n'));
    // The game started from defaults, saved them in memory, and copied nothing over the first visit's.
    assert.equal(await soundVolume(page), undefined);
    assert.equal(s.storage.synced, 0);
    await shot(page, out, 'storage-refused.png');
    await page.close();
    assert.deepEqual(problems, []);

    const again = await openGame(context, url, phone(LANDSCAPE));
    await waitForMenu(again.page);
    assert.equal(await soundVolume(again.page), 0, 'the first visit\'s progress is still there');
    await again.page.close();
  });
}

async function waitsForAnotherTab(context, url, out, check) {
  await check('a second tab waits while the first has the saved progress open, and starts once it is closed', async () => {
    const first = await openGame(context, url, phone(LANDSCAPE));
    await waitForMenu(first.page);
    const { page, problems } = await openGame(context, url, phone(LANDSCAPE));
    await waitFor(page, 'the wait', () => window.deepwake.storage && window.deepwake.storage.state === 'waiting');
    const note = await page.evaluate(() => document.getElementById('loading-text').textContent);
    assert.match(note, /open in another tab/);
    assert.equal((await status(page)).frame, 0);
    await shot(page, out, 'other-tab.png');
    await first.page.close();
    await waitForMenu(page);
    await page.close();
    assert.deepEqual(problems, []);
  });
}

export const savedProgressChecks = [
  keepsADamagedSaveAside, retriesACopyThatFailed, playsWhenTheStorageIsRefused, waitsForAnotherTab,
];
