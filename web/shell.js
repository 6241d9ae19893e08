// The page around the game: canvas size, pointer input, one tab at a time, loading, errors.
'use strict';

(function () {
  const eighteen = (window.eighteen = window.eighteen || {});
  const MODULE_SCRIPT = 'eighteen_web.js';
  const LOCK_NAME = 'eighteen-days-game';
  const MAX_PIXEL_RATIO = 2;

  const canvas = document.getElementById('screen');
  const loading = document.getElementById('loading');
  const loadingBar = loading.querySelector('.bar > div');
  const loadingStatus = loading.querySelector('.status');
  const errorBox = document.getElementById('error');
  const otherTab = document.getElementById('other-tab');
  const safeProbe = document.getElementById('safe-probe');

  let engineRunning = false;
  let failed = false;
  let safeArea = [0, 0, 0, 0];

  // --- errors: a readable message, never a blank page -----------------------------------------
  function showError(text) {
    console.error('[web] ' + text);
    if (failed) return;
    failed = true;
    loading.hidden = true;
    errorBox.querySelector('pre').textContent = text;
    errorBox.hidden = false;
  }

  window.addEventListener('error', (e) => {
    showError(e.message || String(e.error || 'error'));
  });
  window.addEventListener('unhandledrejection', (e) => {
    showError('unhandled: ' + (e.reason && e.reason.message ? e.reason.message : String(e.reason)));
  });
  errorBox.querySelector('button').addEventListener('click', () => location.reload());

  // --- canvas: fills the window at the device's pixel ratio, at most 2 ------------------------
  function measureSafeArea(ratio) {
    const style = getComputedStyle(safeProbe);
    safeArea = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].map(
        (side) => (parseFloat(style[side]) || 0) * ratio);
  }

  // Lowered step by step when frames keep coming late and raised again after a long run of quick
  // ones (see the renderer's pacing), never below one device pixel per CSS pixel.
  const DETAIL_STEPS = [1, 0.75, 0.5];
  let detailStep = 0;

  function pixelRatio() {
    const device = window.devicePixelRatio || 1;
    const full = Math.min(device, MAX_PIXEL_RATIO);
    return Math.max(Math.min(device, 1), full * DETAIL_STEPS[detailStep]);
  }

  function resize() {
    const ratio = pixelRatio();
    const rect = canvas.getBoundingClientRect();
    const w = Math.max(1, Math.round(rect.width * ratio));
    const h = Math.max(1, Math.round(rect.height * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    measureSafeArea(ratio);
  }

  // One step of detail down (by 1) or up (by -1) that changes the canvas, if there is one:
  // false when there is none (a screen of one device pixel a CSS pixel has no step down).
  function stepDetail(by, why) {
    const before = pixelRatio(), was = detailStep;
    while (pixelRatio() === before && detailStep + by >= 0 && detailStep + by < DETAIL_STEPS.length) {
      detailStep += by;
    }
    const after = pixelRatio();
    if (after === before) {
      detailStep = was;
      return false;
    }
    console.info('[web] ' + why + ': drawing at ' + after + ' device pixels per CSS pixel');
    eighteen.renderer.dropAllRasters();
    resize();
    return true;
  }

  eighteen.renderer.onSlow = (median) => stepDetail(1, 'frames every ' + median.toFixed(0) + ' ms');
  eighteen.renderer.onQuick = (median) =>
    stepDetail(-1, 'frames quick again, every ' + median.toFixed(0) + ' ms');

  window.addEventListener('resize', resize);
  window.addEventListener('orientationchange', resize);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', resize);
  if (window.ResizeObserver) new ResizeObserver(resize).observe(canvas);
  resize();

  // Device pixels per CSS pixel as the canvas is actually shown.
  function pixelScale() {
    const rect = canvas.getBoundingClientRect();
    return {rect: rect, sx: canvas.width / (rect.width || 1), sy: canvas.height / (rect.height || 1)};
  }

  // --- pointer: one finger (or the mouse) drives the engine -----------------------------------
  const POINTER_DOWN = 0, POINTER_MOVE = 1, POINTER_UP = 2;
  let activePointer = null;
  let firstTouchDone = false;

  function sendPointer(kind, e) {
    if (!engineRunning) return;
    const s = pixelScale();
    Module['_eighteen_pointer'](kind, (e.clientX - s.rect.left) * s.sx, (e.clientY - s.rect.top) * s.sy);
  }

  // Everything a browser allows only inside a gesture. Motion is not asked here: iOS asks the
  // player only once the game wants the sensor (see the pointerup below).
  function gesture(e) {
    eighteen.audio.resume();
    eighteen.keyboard.focusIfWanted();
    if (!firstTouchDone && e.pointerType === 'touch') {
      firstTouchDone = true;
      const root = document.documentElement;
      if (document.fullscreenEnabled && !document.fullscreenElement && root.requestFullscreen) {
        root.requestFullscreen({navigationUI: 'hide'})
            .then(() => screen.orientation && screen.orientation.lock
                      ? screen.orientation.lock('landscape') : null)
            .catch(() => {});
      }
    }
  }

  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (e.pointerType === 'mouse') gesture(e);
    if (activePointer !== null) return;
    activePointer = e.pointerId;
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch (err) {
    }
    sendPointer(POINTER_DOWN, e);
  });
  // The held pointer's moves, and a mouse's (or pen's) moves with no button held: the engine
  // keeps the last position for the games that read it. A pointer leaving the canvas sends
  // nothing more, so the last position stays.
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerId === activePointer || (activePointer === null && e.pointerType !== 'touch')) {
      sendPointer(POINTER_MOVE, e);
    }
  });
  function pointerEnd(e) {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    sendPointer(POINTER_UP, e);
  }
  canvas.addEventListener('pointerup', (e) => {
    if (e.pointerType !== 'mouse') gesture(e);
    // A wish for the sensor since the last release: normally the press on the lit phone.
    eighteen.device.gestureForMotion();
    pointerEnd(e);
  });
  canvas.addEventListener('pointercancel', pointerEnd);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // --- hidden page: the engine's quit hooks run and the saves reach IndexedDB -----------------
  let hideHandled = false;
  function pageHidden() {
    if (hideHandled) return;
    hideHandled = true;
    eighteen.audio.pause(true);
    if (engineRunning) Module['_eighteen_page_hidden']();
  }
  function pageShown() {
    hideHandled = false;
    eighteen.audio.pause(false);
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') pageHidden();
    else pageShown();
  });
  window.addEventListener('pagehide', pageHidden);
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) pageShown();
  });

  // One IndexedDB sync at a time; writes during a sync are caught by one more after it.
  let syncing = false, syncAgain = false;
  function syncData(run) {
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    run(() => {
      syncing = false;
      if (syncAgain) {
        syncAgain = false;
        syncData(run);
      }
    });
  }

  // --- loading: the wasm and the data package, counted together -------------------------------
  const MODULE_WASM = 'eighteen_web.wasm';
  // The build's version, which index.html puts in this script's own URL: every file the game
  // loads asks for it, so a cached module never meets newer tables.
  const BUILD_VERSION = new URL(document.currentScript.src).searchParams.get('v');
  const versioned = (file) => (BUILD_VERSION ? file + '?v=' + BUILD_VERSION : file);
  const download = {wasm: [0, 0], data: [0, 0]};

  function showProgress() {
    const loaded = download.wasm[0] + download.data[0];
    const total = download.wasm[1] + download.data[1];
    const mb = (n) => (n / 1048576).toFixed(1);
    loadingBar.style.width = (total > 0 ? Math.round(Math.min(1, loaded / total) * 100) : 0) + '%';
    loadingStatus.textContent = total > 0 ? mb(loaded) + ' / ' + mb(total) + ' MB' : '';
  }

  // Fetches the wasm reporting its progress (the runtime's own fetch reports none).
  function fetchWasm() {
    return fetch(versioned(MODULE_WASM)).then((response) => {
      if (!response.ok) throw new Error(MODULE_WASM + ': HTTP ' + response.status);
      const total = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || !total) return response.arrayBuffer();
      download.wasm = [0, total];
      const reader = response.body.getReader();
      // Compressed responses announce fewer bytes than they deliver: progress only, not a size.
      const chunks = [];
      let at = 0;
      const pump = () => reader.read().then(({done, value}) => {
        if (done) {
          const bytes = new Uint8Array(at);
          let o = 0;
          for (const c of chunks) {
            bytes.set(c, o);
            o += c.length;
          }
          return bytes;
        }
        chunks.push(value);
        at += value.length;
        download.wasm[0] = Math.min(at, total);
        showProgress();
        return pump();
      });
      return pump();
    });
  }

  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    // The engine's diagnostic log goes to stderr; it is information, not a page error.
    printErr: (text) => console.warn(text),
    instantiateWasm: (imports, receive) => {
      fetchWasm()
          .then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((result) => receive(result.instance, result.module))
          .catch((e) => showError('Could not start the game: ' + (e && e.message ? e.message : e)));
      return {};
    },
    // The data package (and any other file the runtime fetches) by its versioned URL.
    locateFile: (path, prefix) => prefix + versioned(path),
    // "Downloading data... (loaded/total)" while the package comes.
    setStatus: (text) => {
      const m = /\(([\d.]+)\/([\d.]+)\)/.exec(text || '');
      if (m) {
        download.data = [parseFloat(m[1]), parseFloat(m[2])];
        showProgress();
      }
    },
    monitorRunDependencies: (left) => {
      if (left === 0) loadingStatus.textContent = '';
    },
    onAbort: (what) => showError('The game stopped: ' + what),
  };

  eighteen.renderer.attach(canvas);
  eighteen.renderer.onFirstFrame = () => {
    loading.hidden = true;
    eighteen.ready = true;
  };
  eighteen.keyboard.attach(document.getElementById('keyboard'));
  eighteen.ads.attach(document.getElementById('reward'));

  eighteen.shell = {
    canvasSize: () => [canvas.width, canvas.height],
    pixelRatio: pixelRatio,
    safeArea: () => safeArea,
    syncData: syncData,
    showError: showError,
    engineStarted: () => {
      engineRunning = true;
    },
  };

  // Test and debugging hook: a node of the running scene, with its place in CSS pixels.
  eighteen.query = (path) => {
    if (!engineRunning) return {found: false, error: 'not running'};
    const result = JSON.parse(Module.ccall('eighteen_query', 'string', ['string'], [path]));
    if (result.pixels) {
      const s = pixelScale();
      result.screen = {
        x: s.rect.left + result.pixels.x / s.sx,
        y: s.rect.top + result.pixels.y / s.sy,
        w: result.pixels.w / s.sx,
        h: result.pixels.h / s.sy,
      };
    } else {
      result.screen = null;
    }
    return result;
  };

  // Test and debugging hook: the engine's pointer (held or not, world position) and motion state.
  eighteen.input = () => {
    if (!engineRunning) return {error: 'not running'};
    return JSON.parse(Module.ccall('eighteen_input', 'string', [], []));
  };

  // Test and debugging hook: what the game publishes under one key of the dump's "game" object
  // ("minigame", "fight", "touch", …), or null.
  eighteen.game = (key) => {
    if (!engineRunning) return null;
    return JSON.parse(Module.ccall('eighteen_game', 'string', ['string'], [key]));
  };

  // --- start: only one tab runs the game, so that two never write the same files --------------
  function startModule() {
    otherTab.hidden = true;
    loading.hidden = false;
    const script = document.createElement('script');
    script.src = versioned(MODULE_SCRIPT);
    script.async = true;
    script.onerror = () => showError('Could not load ' + MODULE_SCRIPT);
    document.body.appendChild(script);
  }

  function waitForOtherTab() {
    loading.hidden = true;
    otherTab.hidden = false;
    eighteen.waitingForOtherTab = true;
  }

  const forever = () => new Promise(() => {});

  function startWithLock() {
    navigator.locks.request(LOCK_NAME, {ifAvailable: true}, (lock) => {
      if (lock) {
        startModule();
        return forever();
      }
      waitForOtherTab();
      // Queued: granted when the other tab closes.
      navigator.locks.request(LOCK_NAME, () => {
        eighteen.waitingForOtherTab = false;
        startModule();
        return forever();
      });
      return null;
    });
  }

  // Without Web Locks (an insecure origin): tabs ask each other over a BroadcastChannel.
  function startWithChannel() {
    const channel = new BroadcastChannel(LOCK_NAME);
    let running = false, answered = false;
    channel.onmessage = (e) => {
      if (e.data === 'anyone?' && running) channel.postMessage('here');
      else if (e.data === 'here') answered = true;
      else if (e.data === 'bye' && !running) setTimeout(ask, Math.random() * 200);
    };
    function ask() {
      answered = false;
      channel.postMessage('anyone?');
      setTimeout(() => {
        if (running) return;
        if (answered) {
          waitForOtherTab();
        } else {
          running = true;
          eighteen.waitingForOtherTab = false;
          startModule();
        }
      }, 300);
    }
    window.addEventListener('pagehide', () => {
      if (running) channel.postMessage('bye');
    });
    ask();
  }

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persisted()
        .then((kept) => kept || navigator.storage.persist())
        .catch(() => {});
  }

  if (navigator.locks && navigator.locks.request) startWithLock();
  else if (window.BroadcastChannel) startWithChannel();
  else startModule();
})();
