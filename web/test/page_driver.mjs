// Drives the game's page as a phone for the browser test: opens it, waits on
// what the game reports in window.deepwake (web/page/page.js), and taps its
// buttons where the game says they are. Every wait is on the game's reports,
// never on the clock; the time limits only end a test that hangs.
import path from 'node:path';

export const WAIT_MS = 30000;
export const UPRIGHT = { width: 390, height: 844 };
export const LANDSCAPE = { width: 844, height: 390 };

export function phone(size, scale = 1) {
  return { ...size, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: size.width > size.height };
}

export const status = (page) => page.evaluate(() => {
  const s = window.deepwake;
  return s && { ...s, audio: s.audio, events: { ...s.events } };
});

// Waits until `predicate` holds in the page; returns a handle to the value it gave.
export async function waitFor(page, what, predicate, argument) {
  try {
    return await page.waitForFunction(predicate, { timeout: WAIT_MS, polling: 'raf' }, argument);
  } catch (error) {
    throw new Error(`waiting for ${what}: ${error.message}; the game reported ${JSON.stringify(await status(page))}`);
  }
}

export const eventCount = (page, word) => page.evaluate((w) => window.deepwake.events[w] || 0, word);

// Waits until the game has reported the event `word` `count` times since the page loaded.
export const waitForEvent = (page, word, count = 1) =>
  waitFor(page, `${count} ${word}`, ([w, n]) => (window.deepwake.events[w] || 0) >= n, [word, count]);

// A canvas point (pixels from the top left) in page coordinates.
export function pagePoint(page, [x, y]) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { x: box.left + px * box.width / canvas.width, y: box.top + py * box.height / canvas.height };
  }, x, y);
}

// Taps the live button `name` once presses reach it.
export async function tapButton(page, name) {
  await waitFor(page, `the button ${name}`, (n) => window.deepwake.buttonsReady && window.deepwake.buttons[n], name);
  const at = await pagePoint(page, (await status(page)).buttons[name]);
  await page.touchscreen.tap(at.x, at.y);
}

// Hides or shows the page as a phone does when the player leaves the browser.
// The page stays on screen, so its frames go on and show what the game does.
export const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// Every save the game has reported is in IndexedDB.
export const waitForSavesKept = (page) => waitFor(page, 'the saves in IndexedDB', () => {
  const storage = window.deepwake.storage;
  return storage && storage.state === 'kept' && storage.saves > 0 && storage.synced === storage.saves;
});

// The saved preferences file as the game's folder holds it now.
export const savedFile = (page) => page.evaluate(() => JSON.parse(FS.readFile('/prefs/prefs.json', { encoding: 'utf8' })));

// Opens the game in `context` (a browser or one of its contexts). `beforeLoad`
// runs in the page before anything else of it, at every load.
export async function openGame(context, url, viewport, beforeLoad) {
  const page = await context.newPage();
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
  if (beforeLoad) {
    await page.evaluateOnNewDocument(beforeLoad);
  }
  await page.setViewport(viewport);
  await page.goto(url);
  return { page, problems, warnings };
}

export const waitForMenu = (page) =>
  waitFor(page, 'the main menu', () => window.deepwake && window.deepwake.state === 'menu' && window.deepwake.buttons.PlayTriggerer);

// Runs `body` with a browser context of its own: its own storage and locks,
// closed with every page in it whatever the outcome.
export async function inContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

export const shot = (page, out, name) => page.screenshot({ path: path.join(out, name) });
