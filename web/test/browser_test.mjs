// The browser test of the web build: serves the site on 127.0.0.1, drives
// Debian's chromium through puppeteer-core as a phone (a touch screen), and
// checks what the game reports in window.deepwake (web/page/page.js). Every
// wait is on the game's reports, never on the clock; the time limits only end
// a test that hangs.
//
//   node web/test/browser_test.mjs SITE OUT
//
// SITE is the built site (build/web), OUT the folder for the screenshots.
// Chromium is DEEPWAKE_CHROMIUM when set, else chromium on PATH.
import assert from 'node:assert/strict';
import { accessSync, constants, mkdirSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';
import {
  LANDSCAPE, UPRIGHT, eventCount, inContext, openGame, pagePoint, phone, setHidden, shot, status, tapButton,
  waitFor, waitForEvent, waitForMenu, waitForSavesKept, savedFile,
} from './page_driver.mjs';
import { savedProgressChecks } from './saved_progress_checks.mjs';

/// World units the submarine must rise while held and fall after the release.
const STEER_UNITS = 2;

function findChromium() {
  const named = process.env.DEEPWAKE_CHROMIUM;
  if (named) {
    return named;
  }
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this folder
      }
    }
  }
  throw new Error('no chromium found: install Debian\'s chromium or set DEEPWAKE_CHROMIUM');
}

// Chromium's sandbox cannot start as root; everyone else keeps it.
function chromiumArguments() {
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  return [
    ...(asRoot ? ['--no-sandbox'] : []),
    '--enable-unsafe-swiftshader',
    '--use-angle=swiftshader',
  ];
}

// The run stays paused under the pause menu for `frames` more frames.
async function staysPaused(page, frames) {
  const from = (await status(page)).frame;
  await waitFor(page, `${frames} more frames`, (f) => window.deepwake.frame >= f, from + frames);
  assert.equal((await status(page)).state, 'paused');
}

const hintShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

// The analytics events the page's local storage holds, oldest first.
const storedEvents = (page) => page.evaluate(() => (localStorage.getItem('deepwake.events') || '')
  .split('\n').filter((line) => line !== '').map((line) => JSON.parse(line)));

async function firstFrameMs(context, url, scale) {
  const { page, problems } = await openGame(context, url, phone(LANDSCAPE, scale));
  await waitFor(page, 'the first menu frame', () => window.deepwake && window.deepwake.state === 'menu');
  const ms = await page.evaluate(() => window.deepwake.firstFrameMs);
  await page.close();
  assert.deepEqual(problems, []);
  return ms;
}

async function playAsAPhone(context, url, out, check) {
  const { page, problems } = await openGame(context, url, phone(UPRIGHT));

  await check('held upright, the game waits for landscape behind the hint', async () => {
    await waitFor(page, 'the wait for landscape', () => window.deepwake && window.deepwake.waiting === 'landscape');
    assert.equal(await hintShown(page), true);
    assert.equal((await status(page)).frame, 0, 'the scene must not start (and fit the screen) upright');
    await shot(page, out, 'upright.png');
    // A key pressed while the game waits is dropped: Escape must not open the quit question later.
    await page.keyboard.press('Escape');
  });

  await check('turned to landscape, the main menu comes up with TAP TO PLAY', async () => {
    await page.setViewport(phone(LANDSCAPE));
    await waitForMenu(page);
    await waitFor(page, '10 frames', () => window.deepwake.frame >= 10);
    assert.equal(await eventCount(page, 'panelOpen'), 0, 'a panel opened on the main menu');
    assert.equal(await hintShown(page), false);
    const s = await status(page);
    assert.deepEqual(s.screen, [LANDSCAPE.width, LANDSCAPE.height]);
    assert.notEqual(s.audio, 'none', 'the game opened its sound');
    assert.equal(s.coins, 1500, 'a first visit starts with the first launch\'s balance');
    // Headless chromium lets any page play sound; a phone's browser holds it
    // back until the player's first gesture, as this does.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await waitFor(page, 'the sound held back', () => window.deepwake.audio === 'suspended');
  });

  await check('a tap on TAP TO PLAY starts a run and the sound', async () => {
    await tapButton(page, 'PlayTriggerer');
    await waitForEvent(page, 'runStart');
    await waitFor(page, 'running sound', () => window.deepwake.audio === 'running');
    await waitFor(page, 'the controls', () => window.deepwake.state === 'running');
  });

  await check('holding a touch climbs, releasing it dives, and brings back sound the browser held', async () => {
    // A phone's browser may hold the sound back again (a call, another app's
    // sound); emscripten's own listeners start it only once, the page's at every gesture.
    const free = await pagePoint(page, [LANDSCAPE.width * 0.5, LANDSCAPE.height * 0.6]);
    // A few seconds after the start the submarine meets hazards, below when left alone, above when
    // held. On a loaded machine a release sent from here arrives too late, so the page lets the
    // finger go itself, as the canvas's own touchend, in the frame that shows the submarine risen.
    const before = await page.evaluate(async (rise) => {
      await Module.SDL2.audioContext.suspend();
      const s = window.deepwake;
      const start = { audio: s.audio, climbs: s.events.climb || 0, dives: s.events.dive || 0 };
      const canvas = document.getElementById('canvas');
      canvas.addEventListener('touchstart', (event) => {
        const held = event.changedTouches[0];
        // Risen from where the touch found it: it may have sunk since the counts were read.
        const touchedAtY = s.subY;
        const releaseOnceRisen = () => {
          if ((s.events.climb || 0) <= start.climbs || s.subY <= touchedAtY + rise) {
            requestAnimationFrame(releaseOnceRisen);
            return;
          }
          window.releasedAtY = s.subY;
          window.releasedIn = s.state;
          const lifted = new Touch({ identifier: held.identifier, target: canvas, clientX: held.clientX, clientY: held.clientY });
          canvas.dispatchEvent(new TouchEvent('touchend', {
            changedTouches: [lifted], touches: [], targetTouches: [], bubbles: true, cancelable: true,
          }));
        };
        requestAnimationFrame(releaseOnceRisen);
      }, { once: true });
      return start;
    }, STEER_UNITS);
    assert.equal(before.audio, 'suspended', 'the sound held back');
    await page.touchscreen.touchStart(free.x, free.y);
    await waitFor(page, 'a climb, then a dive that sinks the submarine', ([dives, sink]) =>
      window.releasedAtY !== undefined && (window.deepwake.events.dive || 0) > dives &&
      window.deepwake.subY < window.releasedAtY - sink, [before.dives, STEER_UNITS]);
    const after = await status(page);
    // Let go, it dives towards the hazards below, which it may meet before this check looks:
    // the run's state is taken as the finger went.
    assert.equal(await page.evaluate(() => window.releasedIn), 'running', 'the release came during the run');
    assert.equal(after.events.climb, before.climbs + 1, 'one touch, one climb');
    assert.equal(after.events.dive, before.dives + 1, 'one release, one dive');
    // The browser's own touch ends too; the game took the release already and sees nothing more.
    await page.touchscreen.touchEnd();
    await waitFor(page, 'the sound again', () => window.deepwake.audio === 'running');
    // Nothing after this waits on the run, so a slow screenshot cannot make a check miss its moment.
    await shot(page, out, 'landscape.png');
  });

  await check('without a touch the submarine sinks onto the hazards and the end screen banks the run', async () => {
    await waitForEvent(page, 'endScreen');
    await waitForEvent(page, 'bank');
    await waitFor(page, 'a best distance', () => window.deepwake.bestDistance > 0);
  });

  await check('RETRY shows an interstitial card; its close button, after the countdown, starts the new run', async () => {
    await tapButton(page, 'Retry');
    await waitForEvent(page, 'adShown');
    await waitFor(page, 'the close button', () => window.deepwake.buttonsReady && window.deepwake.buttons.InterstitialClose);
    assert.equal(await eventCount(page, 'adClosable'), 1, 'the close button came with the countdown\'s end');
    assert.equal(await eventCount(page, 'restart'), 0, 'the run restarted under the card');
    await shot(page, out, 'interstitial.png');
    await tapButton(page, 'InterstitialClose');
    await waitForEvent(page, 'adClosed');
    await waitForEvent(page, 'restart');
    await waitFor(page, 'the new run', () => window.deepwake.state === 'running');
  });

  await check('held upright during a run, the game pauses behind the hint; Resume goes on', async () => {
    await page.setViewport(phone(UPRIGHT));
    await waitFor(page, 'the pause', () => window.deepwake.state === 'paused');
    assert.equal(await hintShown(page), true);
    await page.setViewport(phone(LANDSCAPE));
    await staysPaused(page, 30);
    await tapButton(page, 'Resume');
    await waitFor(page, 'the run going on', () => window.deepwake.state === 'running');
  });

  await check('a hidden page pauses the game and its sound; Resume goes on', async () => {
    await setHidden(page, true);
    await waitFor(page, 'the pause', () => window.deepwake.state === 'paused');
    await waitFor(page, 'the sound to stop', () => window.deepwake.audio === 'suspended');
    await setHidden(page, false);
    await waitFor(page, 'the sound again', () => window.deepwake.audio === 'running');
    await staysPaused(page, 30);
    await tapButton(page, 'Resume');
    await waitFor(page, 'the run going on', () => window.deepwake.state === 'running');
  });

  let kept = null;
  await check('HOME from the new run\'s end screen, then FREE COINS in the shop: a rewarded clip watched to its end pays', async () => {
    // Untouched, the new run ends as the first did; its end screen has HOME.
    await waitForEvent(page, 'endScreen', 2);
    await tapButton(page, 'Home');
    await waitForEvent(page, 'home');
    await waitForMenu(page);
    const opened = await eventCount(page, 'panelOpen');
    await tapButton(page, 'MainArrow');
    await waitForEvent(page, 'panelOpen', opened + 1);
    await tapButton(page, 'Shop');
    await waitForEvent(page, 'panelOpen', opened + 2);
    const before = (await status(page)).coins;
    await tapButton(page, 'BuyAdvertisement');
    await waitForEvent(page, 'adShown', 2);
    await waitForEvent(page, 'rewardPaid');
    await shot(page, out, 'rewarded-clip.png');
    await tapButton(page, 'VideoClose');
    await waitForEvent(page, 'adClosed', 2);
    const s = await status(page);
    assert.equal(s.coins, before + 50, 'the clip pays 50 coins');
    kept = { coins: s.coins, bestDistance: s.bestDistance };
  });

  await check('reloaded, the page finds the banked coins and the best distance in IndexedDB', async () => {
    assert.ok(kept, 'nothing was banked');
    await waitForSavesKept(page);
    await page.reload();
    await waitForMenu(page);
    const s = await status(page);
    assert.equal(s.storage.state, 'kept');
    assert.deepEqual({ coins: s.coins, bestDistance: s.bestDistance }, kept);
    assert.equal((await savedFile(page)).int['Coin ammount'], kept.coins);
  });

  await check('analytics events of both visits are in local storage, one JSON line each', async () => {
    await waitForEvent(page, 'analyticsEvent', 1);
    const events = await storedEvents(page);
    const names = events.map((event) => event.name);
    const count = (name) => names.filter((n) => n === name).length;
    assert.equal(count('first_open'), 1, names.join(', '));
    assert.equal(count('session_start'), 2, names.join(', '));
    assert.equal(count('reward_from_ad'), 1, names.join(', '));
    const sessions = new Set(events.map((event) => event.session));
    assert.equal(sessions.size, 2, 'each visit has a session of its own');
    for (const event of events) {
      assert.match(event.timestamp, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    }
  });

  await page.close();
  assert.deepEqual(problems, []);
}

// Every shape from 4:3 to 21:9 is fitted as on the desktop: the visible half
// width is the camera's half height times the screen's aspect.
async function fitsEveryAspect(context, url, out, check) {
  const sizes = [{ width: 800, height: 600 }, { width: 960, height: 540 }, { width: 1008, height: 432 }];
  const fits = [];
  for (const size of sizes) {
    const name = `${size.width}x${size.height}`;
    await check(`the menu at ${name} fits the screen`, async () => {
      const { page, problems } = await openGame(context, url, phone(size));
      await waitForMenu(page);
      const s = await status(page);
      assert.deepEqual(s.screen, [size.width, size.height]);
      const [x, y] = s.buttons.PlayTriggerer;
      assert.ok(x > 0 && x < size.width && y > 0 && y < size.height, `TAP TO PLAY at ${x},${y} is off the screen`);
      fits.push(s.fittedHalfWidth / (size.width / size.height));
      await shot(page, out, `menu-${name}.png`);
      await page.close();
      assert.deepEqual(problems, []);
    });
  }
  await check('every aspect gets the same camera half height', async () => {
    for (const halfHeight of fits) {
      assert.ok(Math.abs(halfHeight - fits[0]) < 1e-3, `half heights ${fits.join(', ')}`);
    }
  });
}

async function showsALoadingBar(context, url, out, check) {
  await check('a loading bar shows until the game\'s code has come', async () => {
    const page = await context.newPage();
    await page.setViewport(phone(LANDSCAPE));
    await page.setRequestInterception(true);
    let held = null;
    page.on('request', (request) => {
      if (held === null && request.url().endsWith('/deepwake.wasm')) {
        held = request; // answered once the bar has been seen
      } else {
        request.continue();
      }
    });
    await page.goto(url);
    const loadingShown = () => getComputedStyle(document.getElementById('loading')).display !== 'none';
    await waitFor(page, 'the loading bar', () => getComputedStyle(document.getElementById('loading')).display !== 'none' &&
      document.getElementById('loading-text').textContent.includes('KB'));
    assert.equal((await status(page)).frame, 0);
    await shot(page, out, 'loading.png');
    await held.continue();
    await waitFor(page, 'the main menu', () => window.deepwake.state === 'menu');
    assert.equal(await page.evaluate(loadingShown), false);
    await page.close();
  });
}

async function saysWhenItCannotDraw(context, url, out, check) {
  await check('a browser that cannot draw on the canvas gets a message, not a frozen page', async () => {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      HTMLCanvasElement.prototype.getContext = () => null;
    });
    await page.setViewport(phone(LANDSCAPE));
    await page.goto(url);
    await waitFor(page, 'the message', () => window.deepwake && window.deepwake.fault !== null);
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('fault')).display);
    assert.equal(shown, 'flex');
    await shot(page, out, 'fault.png');
    await page.close();
  });
}

// The server answers only with files of its folder, and only to GET and HEAD.
async function servesOnlyItsFolder(port, check) {
  const ask = (method, target) => new Promise((resolve, reject) => {
    const request = http.request({ host: '127.0.0.1', port, method, path: target }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ code: response.statusCode, body }));
    });
    request.on('error', reject);
    request.end();
  });
  await check('the server keeps to its folder and to GET and HEAD', async () => {
    const up = (step) => step.repeat(16); // more steps than any folder is deep
    for (const target of [`/${up('../')}etc/passwd`, `/${up('%2e%2e/')}etc/passwd`, `/${up('..%2f')}etc%2fpasswd`,
      '/%00index.html']) {
      const answer = await ask('GET', target);
      assert.notEqual(answer.code, 200, `${target} was served`);
      assert.ok(!answer.body.includes('root:'), `${target} showed a system file`);
    }
    assert.equal((await ask('POST', '/index.html')).code, 405);
    assert.equal((await ask('GET', '/')).code, 200);
  });
}

async function main() {
  const [site, out] = process.argv.slice(2);
  if (!site || !out) {
    console.error('usage: node web/test/browser_test.mjs SITE OUT');
    process.exit(2);
  }
  mkdirSync(out, { recursive: true });
  const server = await serve(site, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args: chromiumArguments() });
  let passed = 0;
  let failed = 0;
  const check = async (name, body) => {
    try {
      await body();
      passed += 1;
      console.log(`ok - ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`not ok - ${name}\n  ${String(error.stack || error).replace(/\n/g, '\n  ')}`);
      throw error;
    }
  };
  try {
    // Each group has a browser context of its own: its own saved progress, and
    // nothing of a group that failed is left open for the next.
    const groups = [
      (context) => playAsAPhone(context, url, out, check),
      (context) => fitsEveryAspect(context, url, out, check),
      ...savedProgressChecks.map((group) => (context) => group(context, url, out, check)),
      (context) => showsALoadingBar(context, url, out, check),
      (context) => saysWhenItCannotDraw(context, url, out, check),
    ];
    for (const group of groups) {
      await inContext(browser, group).catch(() => {});
    }
    await servesOnlyItsFolder(server.address().port, check).catch(() => {});
    await check('time to the first menu frame is measured', async () => {
      for (const scale of [1, 3]) {
        const ms = await inContext(browser, (context) => firstFrameMs(context, url, scale));
        console.log(`  first menu frame at ${LANDSCAPE.width}x${LANDSCAPE.height}, device pixel ratio ${scale}: ${Math.round(ms)} ms after the page's start`);
      }
    }).catch(() => {});
    console.log(`  screenshots in ${out}`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

await main();
