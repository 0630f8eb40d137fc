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

const WAIT_MS = 30000;
const UPRIGHT = { width: 390, height: 844 };
const LANDSCAPE = { width: 844, height: 390 };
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

function phone(size, scale = 1) {
  return { ...size, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: size.width > size.height };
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

const status = (page) => page.evaluate(() => {
  const s = window.deepwake;
  return s && { ...s, audio: s.audio, events: { ...s.events } };
});

async function waitFor(page, what, predicate, argument) {
  try {
    await page.waitForFunction(predicate, { timeout: WAIT_MS, polling: 'raf' }, argument);
  } catch (error) {
    throw new Error(`waiting for ${what}: ${error.message}; the game reported ${JSON.stringify(await status(page))}`);
  }
}

// Taps the live button `name` once presses reach it.
async function tapButton(page, name) {
  await waitFor(page, `the button ${name}`, (n) => window.deepwake.buttonsReady && window.deepwake.buttons[n], name);
  const at = await pagePoint(page, (await status(page)).buttons[name]);
  await page.touchscreen.tap(at.x, at.y);
}

// The run stays paused under the pause menu for `frames` more frames.
async function staysPaused(page, frames) {
  const from = (await status(page)).frame;
  await waitFor(page, `${frames} more frames`, (f) => window.deepwake.frame >= f, from + frames);
  assert.equal((await status(page)).state, 'paused');
}

const eventCount = (page, word) => page.evaluate((w) => window.deepwake.events[w] || 0, word);
const hintShown = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');

// A canvas point (pixels from the top left) in page coordinates.
function pagePoint(page, [x, y]) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + px * box.width / canvas.width, y: box.top + py * box.height / canvas.height };
  }, x, y);
}

// `beforeStart` runs in the page before the game starts (emscripten's preRun).
async function openGame(browser, url, viewport, beforeStart) {
  const page = await browser.newPage();
  const problems = [];
  const warnings = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      problems.push(`console error: ${message.text()}`);
    } else if (message.type() === 'warn') {
      warnings.push(message.text());
    }
  });
  if (beforeStart) {
    await page.evaluateOnNewDocument(`window.Module = { preRun: [${beforeStart}] };`);
  }
  await page.setViewport(viewport);
  await page.goto(url);
  return { page, problems, warnings };
}

async function firstFrameMs(browser, url, scale) {
  const { page, problems } = await openGame(browser, url, phone(LANDSCAPE, scale));
  await waitFor(page, 'the first menu frame', () => window.deepwake && window.deepwake.state === 'menu');
  const ms = await page.evaluate(() => window.deepwake.firstFrameMs);
  await page.close();
  assert.deepEqual(problems, []);
  return ms;
}

async function playAsAPhone(browser, url, out, check) {
  const { page, problems } = await openGame(browser, url, phone(UPRIGHT));

  await check('held upright, the game waits for landscape behind the hint', async () => {
    await waitFor(page, 'the wait for landscape', () => window.deepwake && window.deepwake.waiting === 'landscape');
    assert.equal(await hintShown(page), true);
    assert.equal((await status(page)).frame, 0, 'the scene must not start (and fit the screen) upright');
    await page.screenshot({ path: path.join(out, 'upright.png') });
    // A key pressed while the game waits is dropped: Escape must not open the quit question later.
    await page.keyboard.press('Escape');
  });

  await check('turned to landscape, the main menu comes up with TAP TO PLAY', async () => {
    await page.setViewport(phone(LANDSCAPE));
    await waitFor(page, 'the main menu', () => window.deepwake.state === 'menu' && window.deepwake.buttons.PlayTriggerer);
    await waitFor(page, '10 frames', () => window.deepwake.frame >= 10);
    assert.equal(await eventCount(page, 'panelOpen'), 0, 'a panel opened on the main menu');
    assert.equal(await hintShown(page), false);
    const s = await status(page);
    assert.deepEqual(s.screen, [LANDSCAPE.width, LANDSCAPE.height]);
    assert.notEqual(s.audio, 'none', 'the game opened its sound');
    // Headless chromium lets any page play sound; a phone's browser holds it
    // back until the player's first gesture, as this does.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await waitFor(page, 'the sound held back', () => window.deepwake.audio === 'suspended');
  });

  await check('a tap on TAP TO PLAY starts a run and the sound', async () => {
    await tapButton(page, 'PlayTriggerer');
    await waitFor(page, 'the run start', () => (window.deepwake.events.runStart || 0) >= 1);
    await waitFor(page, 'running sound', () => window.deepwake.audio === 'running');
    await waitFor(page, 'the controls', () => window.deepwake.state === 'running');
  });

  await check('holding a touch climbs, releasing it dives, and brings back sound the browser held', async () => {
    // A phone's browser may hold the sound back again (a call, another app's
    // sound); emscripten's own listeners start it only once, the page's at every gesture.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await waitFor(page, 'the sound held back', () => window.deepwake.audio === 'suspended');
    const free = await pagePoint(page, [LANDSCAPE.width * 0.5, LANDSCAPE.height * 0.6]);
    const climbs = await eventCount(page, 'climb');
    const dives = await eventCount(page, 'dive');
    const heldAt = (await status(page)).subY;
    await page.touchscreen.touchStart(free.x, free.y);
    await waitFor(page, 'a climb', (n) => (window.deepwake.events.climb || 0) > n, climbs);
    await waitFor(page, 'the submarine to rise', (y) => window.deepwake.subY > y, heldAt + STEER_UNITS);
    const top = (await status(page)).subY;
    await page.screenshot({ path: path.join(out, 'landscape.png') });
    await page.touchscreen.touchEnd();
    await waitFor(page, 'a dive', (n) => (window.deepwake.events.dive || 0) > n, dives);
    await waitFor(page, 'the submarine to sink', (y) => window.deepwake.subY < y, top - STEER_UNITS);
    assert.equal((await status(page)).state, 'running');
    await waitFor(page, 'the sound again', () => window.deepwake.audio === 'running');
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
    const setHidden = (hidden) => page.evaluate((h) => {
      // The page stays on screen, so its frames go on and show what the game does.
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await waitFor(page, 'the pause', () => window.deepwake.state === 'paused');
    await waitFor(page, 'the sound to stop', () => window.deepwake.audio === 'suspended');
    await setHidden(false);
    await waitFor(page, 'the sound again', () => window.deepwake.audio === 'running');
    await staysPaused(page, 30);
    await tapButton(page, 'Resume');
    await waitFor(page, 'the run going on', () => window.deepwake.state === 'running');
  });

  await page.close();
  assert.deepEqual(problems, []);
}

// Every shape from 4:3 to 21:9 is fitted as on the desktop: the visible half
// width is the camera's half height times the screen's aspect.
async function fitsEveryAspect(browser, url, out, check) {
  const sizes = [{ width: 800, height: 600 }, { width: 960, height: 540 }, { width: 1008, height: 432 }];
  const fits = [];
  for (const size of sizes) {
    const name = `${size.width}x${size.height}`;
    await check(`the menu at ${name} fits the screen`, async () => {
      const { page, problems } = await openGame(browser, url, phone(size));
      await waitFor(page, 'the main menu', () => window.deepwake.state === 'menu' && window.deepwake.buttons.PlayTriggerer);
      const s = await status(page);
      assert.deepEqual(s.screen, [size.width, size.height]);
      const [x, y] = s.buttons.PlayTriggerer;
      assert.ok(x > 0 && x < size.width && y > 0 && y < size.height, `TAP TO PLAY at ${x},${y} is off the screen`);
      fits.push(s.fittedHalfWidth / (size.width / size.height));
      await page.screenshot({ path: path.join(out, `menu-${name}.png`) });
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

async function showsALoadingBar(browser, url, out, check) {
  await check('a loading bar shows until the game\'s code has come', async () => {
    const page = await browser.newPage();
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
    await page.screenshot({ path: path.join(out, 'loading.png') });
    await held.continue();
    await waitFor(page, 'the main menu', () => window.deepwake.state === 'menu');
    assert.equal(await page.evaluate(loadingShown), false);
    await page.close();
  });
}

async function keepsADamagedSaveAside(browser, url, check) {
  await check('a damaged saved file is kept aside and the game starts afresh', async () => {
    const damage = () => {
      FS.mkdir('/prefs');
      FS.writeFile('/prefs/prefs.json', '{"Coin ammount": 12');
    };
    const { page, problems, warnings } = await openGame(browser, url, phone(LANDSCAPE), damage.toString());
    await waitFor(page, 'the main menu', () => window.deepwake.state === 'menu');
    const files = await page.evaluate(() => FS.readdir('/prefs'));
    assert.ok(files.includes('prefs.json.corrupt-1'), `files in /prefs: ${files.join(', ')}`);
    assert.ok(warnings.some((line) => line.includes('could not be read')), warnings.join('\n'));
    assert.equal((await status(page)).fault, null);
    await page.close();
    assert.deepEqual(problems, []);
  });
}

async function saysWhenItCannotDraw(browser, url, out, check) {
  await check('a browser that cannot draw on the canvas gets a message, not a frozen page', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      HTMLCanvasElement.prototype.getContext = () => null;
    });
    await page.setViewport(phone(LANDSCAPE));
    await page.goto(url);
    await waitFor(page, 'the message', () => window.deepwake && window.deepwake.fault !== null);
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('fault')).display);
    assert.equal(shown, 'flex');
    await page.screenshot({ path: path.join(out, 'fault.png') });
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
    await playAsAPhone(browser, url, out, check).catch(() => {});
    await fitsEveryAspect(browser, url, out, check).catch(() => {});
    await keepsADamagedSaveAside(browser, url, check).catch(() => {});
    await showsALoadingBar(browser, url, out, check).catch(() => {});
    await saysWhenItCannotDraw(browser, url, out, check).catch(() => {});
    await servesOnlyItsFolder(server.address().port, check).catch(() => {});
    await check('time to the first menu frame is measured', async () => {
      for (const scale of [1, 3]) {
        const ms = await firstFrameMs(browser, url, scale);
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
