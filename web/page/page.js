// Loads the game into the page and keeps what it reports. The code
// (deepwake.wasm) and the data (deepwake.data: art and font) are fetched with a
// loading bar, then deepwake.js starts the game on the canvas. The game's
// reports are kept in window.deepwake, which the page and the browser test read.
'use strict';

(function () {
  const body = document.body;
  const canvas = document.getElementById('canvas');
  const fill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');

  function audioContext() {
    return window.Module && Module.SDL2 ? Module.SDL2.audioContext : undefined;
  }

  /** What the game has reported so far. */
  const status = {
    waiting: null,      // 'landscape' while the game waits for the page to turn
    frame: 0,           // frames the game has run
    state: '',          // the run's state word: menu, starting, running, paused, ...
    subY: 0,            // the submarine's height
    buttons: {},        // name -> [x, y] in canvas pixels from the top left, of each button a press reaches
    buttonsReady: false, // presses are taken (no panel is sliding)
    screen: null,       // [width, height] of the canvas in pixels
    fittedHalfWidth: 0, // half the visible width, in world units, the interface was fitted to
    coins: null,        // the saved coin balance
    bestDistance: null, // the saved best distance
    storage: null,      // the saved progress in IndexedDB: { state, saves, synced, failures, problem }
    events: {},         // how often each game event has happened
    firstFrameMs: null, // milliseconds from the page's start to the game's first frame
    fault: null,        // why the game cannot run
    get audio() {       // the sound's state: none (no sound yet), suspended or running
      const context = audioContext();
      return context ? context.state : 'none';
    },
  };
  window.deepwake = status;

  function showFault(message) {
    status.fault = message;
    document.getElementById('fault-text').textContent = message;
    body.classList.remove('loading');
    body.classList.add('fault');
    console.error('deepwake: ' + message);
  }

  function onGameStatus(report) {
    if (report.waiting) {
      status.waiting = report.waiting;
      body.classList.remove('loading');
      return;
    }
    status.waiting = null;
    if (status.firstFrameMs === null) {
      status.firstFrameMs = performance.now();
      body.classList.remove('loading');
    }
    status.frame = report.frame;
    status.state = report.state;
    status.subY = report.subY;
    status.buttons = report.buttons;
    status.buttonsReady = report.buttonsReady;
    status.screen = report.screen;
    status.fittedHalfWidth = report.fittedHalfWidth;
    status.coins = report.coins;
    status.bestDistance = report.bestDistance;
    for (const word of report.events) {
      status.events[word] = (status.events[word] || 0) + 1;
    }
  }

  // The saved progress waits while another tab of the game has it open: the
  // loading screen says so, and goes back to the load once it is free.
  let loadingNote = '';
  function onStorageStatus(report) {
    status.storage = report;
    if (report.state === 'waiting') {
      loadingNote = loadingText.textContent;
      loadingText.textContent = 'Deepwake is open in another tab. Close it to play here.';
    } else if (loadingNote !== '') {
      loadingText.textContent = loadingNote;
      loadingNote = '';
    }
  }

  // Fetches a file and reports its bytes as they come; `expected` is the size
  // announced by the server (0 when it announces none).
  async function fetchBytes(url, progress) {
    const response = await fetch(url);
    if (!response.ok) {
      throw new Error(`cannot load ${url} (${response.status} ${response.statusText})`);
    }
    const expected = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body) {
      const whole = await response.arrayBuffer();
      progress(whole.byteLength, whole.byteLength);
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      chunks.push(value);
      received += value.length;
      progress(received, expected);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  // The bar shows the share of the bytes announced so far; a file that has
  // not answered yet holds its share of the bar back.
  function showProgress(files) {
    let received = 0;
    let expected = 0;
    let answered = 0;
    for (const file of files) {
      received += file.received;
      if (file.expected > 0) {
        expected += Math.max(file.expected, file.received);
        answered += 1;
      }
    }
    const share = expected > 0 ? Math.min(received / expected, 1) * (answered / files.length) : 0;
    fill.style.width = `${Math.round(share * 100)}%`;
    loadingText.textContent = `Loading\u2026 ${Math.round(received / 1024)} KB`;
  }

  // Browsers start sound only from the player's gesture, and not every event
  // counts (a touch counts as it ends), so each one tries until the sound runs.
  function startAudio() {
    const context = audioContext();
    if (context && context.state === 'suspended' && !document.hidden) {
      context.resume();
    }
  }
  for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown', 'click']) {
    window.addEventListener(type, startAudio, { capture: true, passive: true });
  }

  // The game pauses itself while the page is hidden; its sound stops with it.
  let resumeAudioOnShow = false;
  document.addEventListener('visibilitychange', () => {
    const context = audioContext();
    if (!context) {
      return;
    }
    if (document.hidden && context.state === 'running') {
      resumeAudioOnShow = true;
      context.suspend();
    } else if (!document.hidden && resumeAudioOnShow) {
      resumeAudioOnShow = false;
      context.resume();
    }
  });

  // An error that escapes the game stops its frames: say so rather than leave a frozen picture.
  window.addEventListener('error', (event) => {
    if (status.fault === null) {
      showFault(`The game stopped: ${event.message}. Reload the page to try again.`);
    }
  });

  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('webglcontextlost', () => showFault('The graphics were lost. Reload the page to play on.'));

  async function start() {
    body.classList.add('loading');
    const files = [
      { url: 'deepwake.wasm', received: 0, expected: 0 },
      { url: 'deepwake.data', received: 0, expected: 0 },
    ];
    const [wasm, data] = await Promise.all(files.map((file) =>
      fetchBytes(file.url, (received, expected) => {
        file.received = received;
        file.expected = expected;
        showProgress(files);
      })));
    // Options that a hosting page set beforehand (emscripten's preRun, for one) are kept.
    window.Module = Object.assign(window.Module || {}, {
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: (name) => (name.endsWith('deepwake.data') ? data : null),
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      onGameStatus,
      onStorageStatus,
      onGameFault: showFault,
      onAbort: (what) => showFault(`The game stopped: ${what}`),
    });
    const script = document.createElement('script');
    script.src = 'deepwake.js';
    script.onerror = () => showFault('Cannot load deepwake.js. Reload the page to try again.');
    document.body.appendChild(script);
  }

  if (typeof WebAssembly !== 'object') {
    showFault('This browser cannot run the game: it has no WebAssembly.');
  } else {
    start().catch((error) => showFault(`${error.message}. Reload the page to try again.`));
  }
})();
