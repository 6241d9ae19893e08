// Browser tests of the web build: serves build/web-release/site on 127.0.0.1, drives Debian's
// Chromium through playwright-core and prints one line per test, then "N passed, N failed".
//
// Environment: CHROMIUM (default /usr/bin/chromium), EIGHTEEN_BIN (the eighteen tool; without it
// a small server of this script is used), SITE (default build/web-release/site).
import {spawn} from 'node:child_process';
import {createReadStream, existsSync, mkdirSync, mkdtempSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {createServer as createNetServer, connect} from 'node:net';
import {tmpdir} from 'node:os';
import {dirname, extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '..', '..');
const site = resolve(process.env.SITE || join(root, 'build', 'web-release', 'site'));
const screenshots = join(root, 'build', 'web-release', 'screenshots');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const VIEWPORT = {width: 960, height: 540};
const PIXEL_RATIO = 2;
// Every browser of these tests: headless, software drawing, nothing fetched on its own.
const CHROMIUM_ARGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                       '--disable-background-networking', '--disable-component-update',
                       '--disable-sync'];
const BOOT_TIMEOUT = 60000;

// --- a static server ---------------------------------------------------------------------------

const MIME = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon',
  '.woff2': 'font/woff2', '.ogg': 'audio/ogg', '.mp3': 'audio/mpeg', '.wav': 'audio/wav',
};

function freePort() {
  return new Promise((ok, fail) => {
    const s = createNetServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => ok(port));
    });
  });
}

function startNodeServer(port) {
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(site, path));
    if (file !== site && !file.startsWith(site + sep)) {
      res.writeHead(403).end();
      return;
    }
    if (!existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': MIME[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => ok({stop: () => server.close()})));
}

function waitForPort(port, ms) {
  const until = Date.now() + ms;
  return new Promise((ok, fail) => {
    const attempt = () => {
      const socket = connect(port, '127.0.0.1');
      socket.once('connect', () => {
        socket.destroy();
        ok();
      });
      socket.once('error', () => {
        socket.destroy();
        if (Date.now() > until) fail(new Error('server did not listen on ' + port));
        else setTimeout(attempt, 100);
      });
    };
    attempt();
  });
}

async function startServer() {
  const port = await freePort();
  const bin = process.env.EIGHTEEN_BIN;
  if (bin && existsSync(bin)) {
    const child = spawn(bin, ['serve', '--port', String(port), '--root', site],
                        {stdio: ['ignore', 'ignore', 'inherit']});
    await waitForPort(port, 10000);
    return {port, stop: () => child.kill('SIGTERM'), kind: 'eighteen serve'};
  }
  const server = await startNodeServer(port);
  return {port, stop: server.stop, kind: 'node'};
}

// --- the page --------------------------------------------------------------------------------

// Console errors, uncaught exceptions and failed requests of one page.
function watch(page) {
  const problems = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error') problems.push('console: ' + msg.text());
  });
  page.on('pageerror', (err) => problems.push('page error: ' + err.message));
  page.on('requestfailed', (req) => problems.push('request failed: ' + req.url()));
  page.on('response', (res) => {
    if (res.status() >= 400) problems.push('HTTP ' + res.status() + ': ' + res.url());
  });
  return problems;
}

// Resolves when the engine has drawn its first frame, or throws with what the page shows.
async function waitForGame(page) {
  await page.waitForFunction(
      () => (window.eighteen && window.eighteen.ready) ||
          !document.getElementById('error').hidden,
      null, {timeout: BOOT_TIMEOUT});
  const error = await page.evaluate(
      () => document.getElementById('error').hidden ? null :
                                                      document.getElementById('error').innerText);
  if (error) throw new Error('the page shows an error: ' + error.replace(/\s+/g, ' '));
}

async function query(page, path) {
  return page.evaluate((p) => window.eighteen.query(p), path);
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// --- tests -----------------------------------------------------------------------------------

async function main() {
  if (!existsSync(join(site, 'index.html'))) {
    console.log('not ok - site: ' + site + ' has no index.html (build the web-release preset)');
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  mkdirSync(screenshots, {recursive: true});
  const server = await startServer();
  const url = 'http://127.0.0.1:' + server.port + '/';
  // The page boots the game; the engine's fixture scene answers "?fixture=1".
  const fixtureUrl = url + '?fixture=1';
  const profile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
  let context = null;
  let passed = 0, failed = 0;

  async function test(name, fn) {
    try {
      await fn();
      passed++;
      console.log('ok - ' + name);
    } catch (e) {
      failed++;
      console.log('not ok - ' + name + ': ' + String(e && e.message ? e.message : e).split('\n')[0]);
    }
  }

  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      viewport: VIEWPORT,
      deviceScaleFactor: PIXEL_RATIO,
      args: CHROMIUM_ARGS,
    });
    const first = context.pages()[0] || (await context.newPage());
    const problems = watch(first);
    let booted = false;

    await test('the page loads without errors and the loading indicator goes away', async () => {
      await first.goto(fixtureUrl);
      await waitForGame(first);
      booted = true;
      const loadingHidden = await first.evaluate(() => document.getElementById('loading').hidden);
      check(loadingHidden, 'the loading indicator is still shown');
      check(problems.length === 0, problems.join('; '));
    });

    await test('the canvas draws', async () => {
      check(booted, 'the game did not start');
      // A few frames, so that pictures decoded meanwhile are on the canvas.
      await first.waitForTimeout(500);
      const seen = await first.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const colours = new Map();
        for (let i = 0; i < data.length; i += 4 * 7) {
          const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
          colours.set(key, (colours.get(key) || 0) + 1);
        }
        let top = 0;
        for (const n of colours.values()) top = Math.max(top, n);
        return {width: canvas.width, height: canvas.height, colours: colours.size,
                other: 1 - top / (data.length / 28)};
      });
      // The renderer may already draw at fewer pixels if this machine's frames came late.
      const ratio = await first.evaluate(() => window.eighteen.shell.pixelRatio());
      check(ratio <= PIXEL_RATIO && seen.width === Math.round(VIEWPORT.width * ratio) &&
                seen.height === Math.round(VIEWPORT.height * ratio),
            'canvas is ' + seen.width + 'x' + seen.height + ', not at the pixel ratio ' + ratio);
      check(seen.colours > 1, 'the canvas is all one colour');
      check(seen.other > 0.001, 'almost nothing but the background is drawn');
    });

    await test('a tap on the fixture button changes its label', async () => {
      check(booted, 'the game did not start');
      const button = await query(first, 'Fixture/button');
      check(button.found, 'no node Fixture/button');
      check(button.active, 'Fixture/button is not active');
      check(button.screen && button.screen.w > 0 && button.screen.h > 0, 'the button has no area on screen');
      const before = await query(first, 'Fixture/button/label');
      check(before.found, 'no node Fixture/button/label');
      check(before.text === 'Tap me', 'label before the tap is ' + JSON.stringify(before.text));
      const x = button.screen.x + button.screen.w / 2, y = button.screen.y + button.screen.h / 2;
      check(x > 0 && y > 0 && x < VIEWPORT.width && y < VIEWPORT.height,
            'the button is off screen at ' + x + ',' + y);
      await first.mouse.click(x, y);
      await first.waitForFunction(
          () => window.eighteen.query('Fixture/button/label').text === 'Tapped 1', null,
          {timeout: 5000}).catch(() => {});
      const after = await query(first, 'Fixture/button/label');
      check(after.text === 'Tapped 1', 'label after the tap is ' + JSON.stringify(after.text));
      check(problems.length === 0, problems.join('; '));
    });

    await test('a screenshot is written', async () => {
      check(booted, 'the game did not start');
      // Two frames after the tap, so that the new label is drawn.
      await first.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
      const file = join(screenshots, 'fixture.png');
      rmSync(file, {force: true});
      await first.screenshot({path: file});
      check(existsSync(file) && statSync(file).size > 1000, 'no screenshot at ' + file);
    });

    await test('the web app manifest is valid and the game installable', async () => {
      check(booted, 'the game did not start');
      const cdp = await context.newCDPSession(first);
      const manifest = await cdp.send('Page.getAppManifest');
      check(manifest.url.endsWith('/manifest.webmanifest'), 'no manifest linked');
      check(manifest.errors.length === 0,
            'manifest errors: ' + manifest.errors.map((e) => e.message).join('; '));
      const parsed = JSON.parse(manifest.data);
      check(parsed.display === 'fullscreen' && parsed.orientation === 'landscape',
            'display ' + parsed.display + ', orientation ' + parsed.orientation);
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0,
            'not installable: ' + installabilityErrors.map((e) => e.errorId).join(', '));
      await cdp.detach();
    });

    await test('after a resize the canvas follows and taps still land', async () => {
      check(booted, 'the game did not start');
      // 4:3, so that the camera's letterboxing moves the button.
      await first.setViewportSize({width: 720, height: 540});
      await first.waitForFunction(
          (w) => document.getElementById('screen').width ===
                 Math.round(w * window.eighteen.shell.pixelRatio()), 720, {timeout: 5000});
      await first.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
      const button = await query(first, 'Fixture/button');
      check(button.screen && button.screen.x + button.screen.w <= 720,
            'the button is not inside the narrower window');
      await first.mouse.click(button.screen.x + button.screen.w / 2, button.screen.y + button.screen.h / 2);
      await first.waitForFunction(
          () => window.eighteen.query('Fixture/button/label').text === 'Tapped 2', null,
          {timeout: 5000}).catch(() => {});
      const after = await query(first, 'Fixture/button/label');
      check(after.text === 'Tapped 2', 'label after the second tap is ' + JSON.stringify(after.text));
      await first.setViewportSize(VIEWPORT);
      check(problems.length === 0, problems.join('; '));
    });

    await test('a wide picture is drawn in strips that meet without a seam, only those on screen', async () => {
      const r = await first.evaluate(async () => {
        // Twenty stripes of 100 px in a picture 2,000 px wide, drawn with its left edge at -700.
        const colours = [];
        let rects = '';
        for (let i = 0; i < 20; i++) {
          colours.push([(i * 53) % 256, (i * 97 + 40) % 256, (i * 151 + 80) % 256]);
          rects += `<rect x="${i * 100}" width="100" height="100" fill="rgb(${colours[i].join(',')})"/>`;
        }
        const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="100">${rects}</svg>`;
        const R = new window.eighteen.renderer.constructor();
        const canvas = document.createElement('canvas');
        canvas.width = 600;
        canvas.height = 100;
        R.attach(canvas);
        R.registerPicture(1, 'stripes', 'data:image/svg+xml,' + encodeURIComponent(svg), 20, 1);
        R.startWaitingPictures();
        for (let i = 0; i < 200 && !R.pictures[1].ready; i++) await new Promise((ok) => setTimeout(ok, 10));
        // World units of 100 px, y up: the picture's rectangle (0, 0, 20, 1).
        R.drawPicture(1, 0, 1, 100, 0, 0, -100, -700, 100, 0, 0, 20, 1, 1, 1, 1);
        const px = canvas.getContext('2d').getImageData(0, 0, 600, 1).data;
        const wrong = [];
        for (let x = 0; x < 600; x++) {
          // Anti-aliasing may soften a stripe's own edge by a pixel; nowhere else may differ.
          const stripe = Math.floor((x + 700) / 100), inside = (x + 700) % 100;
          if (inside === 0 || inside === 99) continue;
          const want = colours[stripe], got = [px[x * 4], px[x * 4 + 1], px[x * 4 + 2]];
          if (want.some((v, k) => Math.abs(v - got[k]) > 2)) wrong.push(x + ': ' + got.join(','));
        }
        return {ready: R.pictures[1].ready, wrong, rasters: [...R.rasters.keys()]};
      });
      check(r.ready, 'the test picture did not decode');
      // 700 to 1,300 of the picture: strips 1 (512 to 1,023) and 2 (1,024 to 1,535).
      check(r.rasters.length === 2 && r.rasters.every((k) => /#[12]$/.test(k)),
            'rasters made: ' + r.rasters.join(' '));
      check(r.wrong.length === 0, 'pixels off their stripe: ' + r.wrong.slice(0, 5).join('; '));
    });

    await test('two see-through pictures side by side meet with neither a gap nor a doubled column', async () => {
      const r = await first.evaluate(async () => {
        // Two places' lights, half-transparent, the second starting where the first ends, at a
        // scale and offsets that fall between device pixels (as the walk and odd screens do):
        // the first picture's width in pixels rounds down (7.37) or up (7.38).
        const svg = (w) => 'data:image/svg+xml,' + encodeURIComponent(
            `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="100">` +
            `<rect width="${w}" height="100" fill="#000" fill-opacity="0.5"/></svg>`);
        const R = new window.eighteen.renderer.constructor();
        const canvas = document.createElement('canvas');
        canvas.width = 900;
        canvas.height = 40;
        R.attach(canvas);
        R.registerPicture(1, 'left', svg(737), 7.37, 1);
        R.registerPicture(2, 'right', svg(1111), 11.11, 1);
        R.registerPicture(3, 'left wider', svg(738), 7.38, 1);
        R.startWaitingPictures();
        const ready = () => [1, 2, 3].every((i) => R.pictures[i].ready);
        for (let i = 0; i < 200 && !ready(); i++) await new Promise((ok) => setTimeout(ok, 10));
        const a = 43.3, seams = [];
        const ctx = canvas.getContext('2d');
        for (const [id, w] of [[1, 7.37], [3, 7.38]]) {
          for (const tx of [0.1, 0.3, 0.45, 0.6, 0.9, 10.45, 123.77]) {
            // On white (the game's canvas has no alpha of its own): grey where one picture
            // lies, white in a gap, darker where both do.
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.fillStyle = '#fff';
            ctx.fillRect(0, 0, 900, 40);
            R.drawPicture(id, 0, 1, a, 0, 0, -a, tx, a, 0, 0, w, 1, 1, 1, 1);
            R.drawPicture(2, 0, 1, a, 0, 0, -a, tx, a, w, 0, 11.11, 1, 1, 1, 1);
            const seam = Math.round(w * a + tx);
            const px = ctx.getImageData(seam - 3, 5, 6, 1).data;
            const greys = [0, 1, 2, 3, 4, 5].map((k) => px[k * 4]);
            if (greys.some((v) => Math.abs(v - greys[0]) > 2)) seams.push(`${w} at ${tx}: ${greys.join(',')}`);
          }
        }
        return {ready: ready(), seams};
      });
      check(r.ready, 'the test pictures did not decode');
      check(r.seams.length === 0, 'greys across the seam: ' + r.seams.join('; '));
    });

    await test('frames that keep coming late lower the resolution; a screen held at 30 Hz does not', async () => {
      const calls = await first.evaluate(() => {
        // Gaps in ms; a negative one is a late frame that drew pictures for the first time.
        const feed = (gaps) => {
          const R = new window.eighteen.renderer.constructor();
          let slow = 0;
          R.onSlow = () => slow++;
          let t = 1000;
          R.pace(t);
          for (const g of gaps) R.pace((t += Math.abs(g)), g < 0);
          return slow;
        };
        const times = (n, g) => Array(n).fill(g);
        const mixed = [];
        for (let i = 0; i < 90; i++) mixed.push(i % 2 ? 33.3 : 16.7);
        return {
          smooth: feed(times(270, 16.7)),
          halfLate: feed(times(90, 16.7).concat(mixed, mixed, mixed, mixed)),
          oneSlowWindow: feed(times(90, 16.7).concat(mixed, times(90, 16.7), mixed)),
          drawing: feed(times(90, 16.7).concat(...Array(4).fill(mixed.map((g) => (g > 20 ? -g : g))))),
          steady30: feed(times(270, 33.3)),
          slowAfterQuick: feed(times(90, 16.7).concat(times(180, 33.3))),
          hitches: feed(times(90, 16.7).concat(Array.from({length: 270}, (_, i) => (i % 3 ? 16.7 : 400)))),
        };
      });
      check(calls.smooth === 0, 'smooth frames asked for fewer pixels');
      check(calls.halfLate === 2, 'half the frames late in four windows: ' + calls.halfLate + ' calls');
      check(calls.oneSlowWindow === 0, 'slow windows apart asked for fewer pixels');
      check(calls.drawing === 0, 'frames late while drawing new pictures counted');
      check(calls.steady30 === 0, 'a 30 Hz screen asked for fewer pixels');
      check(calls.slowAfterQuick === 1, 'a 60 Hz screen falling to 30: ' + calls.slowAfterQuick + ' calls');
      check(calls.hitches === 0, 'one-off long frames counted: ' + calls.hitches + ' calls');

      // On the page: each call lowers the canvas a step, never below a CSS pixel, and taps land.
      const steps = await first.evaluate(async () => {
        const canvas = document.getElementById('screen');
        const out = [canvas.width / canvas.clientWidth];
        for (let i = 0; i < 3; i++) {
          window.eighteen.renderer.onSlow(40);
          out.push(canvas.width / canvas.clientWidth);
        }
        await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
        return out;
      });
      check(steps[steps.length - 1] >= 1 && steps.every((v, i) => i === 0 || v <= steps[i - 1]),
            'pixel ratios ' + steps.join(' → '));
      check(steps[steps.length - 1] === 1, 'the last step is not one pixel a CSS pixel: ' + steps.join(' → '));
      const before = (await query(first, 'Fixture/button/label')).text;
      const button = await query(first, 'Fixture/button');
      await first.mouse.click(button.screen.x + button.screen.w / 2, button.screen.y + button.screen.h / 2);
      await first.waitForFunction((t) => window.eighteen.query('Fixture/button/label').text !== t,
                                  before, {timeout: 5000}).catch(() => {});
      const after = (await query(first, 'Fixture/button/label')).text;
      check(after !== before, 'the tap after the resolution fell did not land: ' + after);
      check(problems.length === 0, problems.join('; '));
    });

    await test('after a long run of quick frames the resolution steps back up, without swinging', async () => {
      const r = await first.evaluate(() => {
        // A device of three levels of detail (0 the full one); `gapsAt(level, window)` gives
        // each window's 90 gaps. Returns the steps taken, with the window each came in.
        const run = (windows, gapsAt) => {
          const R = new window.eighteen.renderer.constructor();
          let level = 0, w = 0;
          const steps = [];
          R.onSlow = () => level < 2 && (steps.push('down@' + w), ++level, true);
          R.onQuick = () => level > 0 && (steps.push('up@' + w), --level, true);
          let t = 1000;
          R.pace(t);
          for (; w < windows; w++) {
            for (const g of gapsAt(level, w)) R.pace((t += g));
          }
          return steps;
        };
        const smooth = Array(90).fill(16.7);
        const late = (n) => smooth.map((g, i) => (i < n ? 33.3 : g));
        const mixed = smooth.map((g, i) => (i % 2 ? 33.3 : g));
        const slowThenQuick = (quick) => (level, w) => (w >= 1 && w < 5 ? mixed : quick(w));
        // Slow at full detail, quick a step below: the windows between a step down and the next
        // try up.
        const swing = run(600, (level) => (level === 0 ? mixed : smooth));
        const waits = [];
        for (let i = 1; i < swing.length; i++) {
          if (swing[i].startsWith('up')) waits.push(+swing[i].slice(3) - +swing[i - 1].slice(5));
        }
        return {
          // Four slow windows take two steps down; windows with one late frame each are quick.
          back: run(50, slowThenQuick(() => late(1))).join(' '),
          // A window with two late frames starts the run again.
          interrupted: run(45, slowThenQuick((w) => (w === 15 ? late(2) : smooth))).join(' '),
          full: run(60, () => smooth).join(' '),
          waits: waits.join(' '),
        };
      });
      check(r.back === 'down@2 down@4 up@24 up@44', 'after slow windows, quick ones: ' + r.back);
      check(r.interrupted === 'down@2 down@4 up@35', 'a run broken by late frames: ' + r.interrupted);
      check(r.full === '', 'stepped from full detail: ' + r.full);
      check(r.waits === '20 40 80 160 160',
            'a device slow at full detail waited ' + r.waits + ' windows between tries');

      // On the page: each step back raises the canvas again, up to the full 2 device pixels.
      const steps = await first.evaluate(async () => {
        const R = window.eighteen.renderer;
        const canvas = document.getElementById('screen');
        const ratio = () => canvas.width / canvas.clientWidth;
        while (R.onSlow(40) !== false);
        const out = [ratio()];
        const answers = [];
        for (let i = 0; i < 3; i++) {
          answers.push(R.onQuick(16));
          out.push(ratio());
        }
        await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
        return {out, answers};
      });
      check(steps.out.join(' ') === '1 1.5 2 2', 'pixel ratios ' + steps.out.join(' → '));
      check(steps.answers.join(' ') === 'true true false', 'answers ' + steps.answers.join(' '));
      check(problems.length === 0, problems.join('; '));
    });

    await test('a fill amount draws its share of a flat colour and of a picture', async () => {
      const r = await first.evaluate(async () => {
        const R = new window.eighteen.renderer.constructor();
        const canvas = document.createElement('canvas');
        canvas.width = 400;
        canvas.height = 300;
        R.attach(canvas);
        const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="300" height="50">' +
            '<rect width="300" height="50" fill="rgb(0,0,255)"/></svg>';
        R.registerPicture(1, 'bar', 'data:image/svg+xml,' + encodeURIComponent(svg), 3, 0.5);
        R.startWaitingPictures();
        for (let i = 0; i < 200 && !R.pictures[1].ready; i++) await new Promise((ok) => setTimeout(ok, 10));
        // Rows of a bar 3 x 0.5 units at 100 px a unit, y up, its left edge at x = 50: kind,
        // fill mode (1 horizontal, 2 vertical) and amount. Pictures come out blue, rects red.
        const rows = [[1, 1, 0.25], [1, 1, 0.75], [0, 1, 0.5], [1, 2, 0.5], [1, 1, 0]];
        const f = [400, 300, 1, 1, 1, 1, 1, 0, rows.length];
        rows.forEach(([kind, fill, amount], i) => {
          f.push(kind, -1, 100, 0, 0, -100, 50, 55 + i * 55, 0, 0, 3, 0.5, 1, kind ? 0 : 1, kind ? 0 : 1, 1);
          if (kind === 0) f.push(1);
          f.push(fill, amount);
        });
        R.submit(f, []);
        const px = canvas.getContext('2d').getImageData(0, 0, 400, 300).data;
        const coloured = (x, y) => px[(y * 400 + x) * 4 + 1] < 128;
        return rows.map((row, i) => {
          const bottom = 55 + i * 55;
          let across = 0, up = 0;
          for (let x = 0; x < 400; x++) across += coloured(x, bottom - 2);
          for (let y = bottom - 54; y < bottom + 1; y++) up += coloured(60, y);
          return {across, up};
        });
      });
      const [quarter, threeQuarters, picture, vertical, none] = r;
      const near = (v, want) => Math.abs(v - want) <= 2;
      check(near(quarter.across, 75) && near(threeQuarters.across, 225),
            'a flat bar at 25 % and 75 % drew ' + quarter.across + ' and ' + threeQuarters.across + ' px of 300');
      check(near(picture.across, 150), 'a picture at 50 % drew ' + picture.across + ' px of 300');
      check(near(vertical.up, 25) && near(vertical.across, 300),
            'a bar filled upward to 50 % drew ' + vertical.across + ' x ' + vertical.up + ' px of 300 x 50');
      check(none.across === 0, 'a bar at 0 % drew ' + none.across + ' px');
    });

    let second = null;
    await test('a second tab says the game is open in another tab and waits', async () => {
      check(booted, 'the first tab did not start the game');
      second = await context.newPage();
      const secondProblems = watch(second);
      await second.goto(fixtureUrl);
      await second.waitForSelector('#other-tab', {state: 'visible', timeout: 10000});
      const text = await second.locator('#other-tab').innerText();
      check(text.includes('다른 탭'), 'no Korean message: ' + text);
      check(text.includes('別のタブ'), 'no Japanese message: ' + text);
      // Give it time to misbehave: the engine must not load while the first tab runs.
      await second.waitForTimeout(1000);
      const started = await second.evaluate(() => !!document.querySelector('script[src*="eighteen_web.js"]'));
      check(!started, 'the second tab loaded the game anyway');
      check(secondProblems.length === 0, secondProblems.join('; '));
    });

    await test('the waiting tab starts the game when the first one closes', async () => {
      check(second, 'no second tab');
      await first.close();
      await waitForGame(second);
      const hidden = await second.evaluate(() => document.getElementById('other-tab').hidden);
      check(hidden, 'the other-tab message is still shown');
    });

    await test('hiding the page runs the quit hooks once per hide', async () => {
      check(second, 'no running tab');
      let hides = 0;
      const count = (msg) => {
        // The fixture's quit hook logs this: hiding the page runs the engine's quit hooks.
        if (msg.text().includes('[fixture] quit')) hides++;
      };
      second.on('console', count);
      const show = (state, transition) => second.evaluate(([state, transition]) => {
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => state});
        document.dispatchEvent(new Event('visibilitychange'));
        if (transition) window.dispatchEvent(new PageTransitionEvent(transition, {persisted: true}));
      }, [state, transition]);
      const calls = [];
      await show('hidden', 'pagehide');
      await second.waitForTimeout(200);
      calls.push(hides);
      await show('visible', 'pageshow');
      await show('hidden');
      await second.waitForTimeout(200);
      calls.push(hides);
      await show('visible');
      await second.evaluate(() => delete document.visibilityState);
      second.off('console', count);
      check(calls[0] === 1, 'the first hide reached the engine ' + calls[0] + ' times');
      check(calls[1] === 2, 'a second hide reached the engine ' + (calls[1] - 1) + ' times');
    });

    await test('an uncaught error shows the error overlay', async () => {
      const page = second || (await context.newPage());
      await page.evaluate(() => setTimeout(() => {
        throw new Error('deliberate failure');
      }, 0));
      await page.waitForSelector('#error', {state: 'visible', timeout: 5000});
      const text = await page.locator('#error').innerText();
      check(text.includes('deliberate failure'), 'the overlay does not say what failed: ' + text);
      check(text.includes('問題'), 'the overlay has no Japanese text');
    });

    // A phone: touch, a pixel ratio above the cap, held upright first.
    const phoneProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let phone = null;
    try {
      await test('a phone held upright is asked to turn; turned, a touch taps the button', async () => {
        phone = await chromium.launchPersistentContext(phoneProfile, {
          executablePath: chromiumPath,
          headless: true,
          viewport: {width: 390, height: 844},
          deviceScaleFactor: 3,
          isMobile: true,
          hasTouch: true,
          args: CHROMIUM_ARGS,
        });
        const page = phone.pages()[0] || (await phone.newPage());
        const phoneProblems = watch(page);
        await page.goto(fixtureUrl);
        await waitForGame(page);
        const notice = page.locator('#rotate');
        check(await notice.isVisible(), 'no turn-your-phone notice in portrait');
        const text = await notice.innerText();
        check(text.includes('가로로 돌려 주세요') && text.includes('横向きにしてください'),
              'the notice does not ask in both languages: ' + text);
        await page.setViewportSize({width: 844, height: 390});
        // At most two device pixels a CSS pixel (fewer if this machine's frames came late).
        await page.waitForFunction(() => {
          const w = document.getElementById('screen').width;
          return w <= 844 * 2 && w === Math.round(844 * window.eighteen.shell.pixelRatio());
        }, null, {timeout: 5000});
        check(!(await notice.isVisible()), 'the notice stays in landscape');
        await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
        const button = await query(page, 'Fixture/button');
        check(button.screen, 'the button has no place on screen');
        await page.touchscreen.tap(button.screen.x + button.screen.w / 2, button.screen.y + button.screen.h / 2);
        await page.waitForFunction(
            () => window.eighteen.query('Fixture/button/label').text === 'Tapped 1', null,
            {timeout: 5000}).catch(() => {});
        const after = await query(page, 'Fixture/button/label');
        check(after.text === 'Tapped 1', 'label after the touch is ' + JSON.stringify(after.text));
        check(phoneProblems.length === 0, phoneProblems.join('; '));
      });
    } finally {
      if (phone) await phone.close().catch(() => {});
      rmSync(phoneProfile, {recursive: true, force: true});
    }

    // The game itself: the boot reaches the title, and a tap on the direct new game plays.
    const gameProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let game = null;
    let gamePage = null;
    try {
      await test('the game boots to the title and a direct new game reaches the first morning', async () => {
        game = await chromium.launchPersistentContext(gameProfile, {
          executablePath: chromiumPath,
          headless: true,
          viewport: {width: 844, height: 390},
          deviceScaleFactor: 2,
          args: CHROMIUM_ARGS,
        });
        const page = game.pages()[0] || (await game.newPage());
        const gameProblems = watch(page);
        await page.goto(url);
        await waitForGame(page);
        const active = (path) => page.evaluate((p) => {
          const n = window.eighteen.query(p);
          return !!(n && n.active);
        }, path);
        const waitActive = async (path, timeout) => {
          const end = Date.now() + timeout;
          while (Date.now() < end) {
            if (await active(path)) return true;
            await page.waitForTimeout(100);
          }
          return false;
        };
        check(await waitActive('MainGame/mainpage/title', 40000), 'the title page never showed');
        check(!(await active('MainGame/mainpage/startup')), 'the start-up page stays');
        await page.waitForTimeout(300);
        await page.screenshot({path: join(screenshots, 'title.png')});
        const button = await query(page, 'MainGame/mainpage/title/buttons/fastnew');
        check(button && button.screen, 'the direct new game button has no place on screen');
        await page.mouse.click(button.screen.x + button.screen.w / 2, button.screen.y + button.screen.h / 2);
        check(await waitActive('MainGame/mainpage/loading', 5000), 'no loading page after the tap');
        check(await waitActive('MainGame/1/3', 30000), 'play did not start');
        const end = Date.now() + 10000;
        while (Date.now() < end && (await active('MainGame/mainpage/loading'))) await page.waitForTimeout(100);
        check(!(await active('MainGame/mainpage/loading')), 'the loading page stays');
        const figure = await query(page, 'MainGame/1/2/0/0');
        check(figure && figure.active, 'the player is not shown on the first morning');
        await page.screenshot({path: join(screenshots, 'first-morning.png')});
        check(gameProblems.length === 0, gameProblems.join('; '));
        gamePage = page;
      });
      await test('in play the settings save into a hand slot and return to the title', async () => {
        check(gamePage, 'no game running');
        const page = gamePage;
        const problems = watch(page);
        const node = (p) => page.evaluate((x) => window.eighteen.query(x), p);
        const tapNode = async (p) => {
          const end = Date.now() + 15000;
          let n = await node(p);
          while ((!n || !n.active || !n.screen) && Date.now() < end) {
            await page.waitForTimeout(100);
            n = await node(p);
          }
          check(n && n.active && n.screen, 'nothing to tap at ' + p);
          await page.mouse.click(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
          await page.waitForTimeout(400);
        };
        // How many device pixels of a bar's row are drawn in the colour of its left end: the
        // share of the bar its fill shows, whatever dims the screen over it.
        const drawnShare = async (p) => {
          const n = await node(p);
          check(n && n.active && n.pixels, 'no bar at ' + p);
          return page.evaluate((b) => {
            const c = document.getElementById('screen');
            const x0 = Math.ceil(b.x), w = Math.floor(b.w), y = Math.round(b.y + b.h / 2);
            const row = c.getContext('2d').getImageData(x0, y, w, 1).data;
            const at = (x) => [row[x * 4], row[x * 4 + 1], row[x * 4 + 2]];
            const ink = at(2);
            let drawn = 0;
            for (let x = 0; x < w; x++) {
              if (at(x).every((v, k) => Math.abs(v - ink[k]) <= 12)) drawn++;
            }
            return {drawn, width: w};
          }, n.pixels);
        };
        // Day 1 of 18: a bar a little over 5 % full, in the top bar and in the settings.
        const nearDay1 = (m) => Math.abs(m.drawn - m.width / 18) <= 3;
        const dayBar = await drawnShare('MainGame/ingame/views/overlay/topbar/timebar');
        check(nearDay1(dayBar), 'the day bar draws ' + dayBar.drawn + ' of ' + dayBar.width + ' px on day 1');
        const config = 'MainGame/ingame/views/views/config';
        // The opening walk holds the settings button until the player is in.
        const end = Date.now() + 20000;
        while (Date.now() < end && !(await node(config)).active) {
          await tapNode('MainGame/ingame/views/overlay/topbar/config');
          await page.waitForTimeout(500);
        }
        check((await node(config)).active, 'the settings did not open');
        await page.screenshot({path: join(screenshots, 'settings.png')});
        const progress = await drawnShare(config + '/panel/process/fill');
        check(nearDay1(progress),
              'the settings\' progress draws ' + progress.drawn + ' of ' + progress.width + ' px on day 1');
        await tapNode(config + '/panel/save');
        await tapNode('MainGame/saveslots/save/1');
        check(!(await node('MainGame/saveslots/save')).active, 'the save panel stays open');
        const slots = await page.evaluate(() => window.eighteen.query('MainGame/saveslots/load/1/day'));
        check(slots && slots.found, 'the load panel has no second row');
        await tapNode('MainGame/ingame/views/overlay/topbar/config');
        await tapNode(config + '/panel/mainpage');
        // Leaving asks first; no keeps the game, yes leaves.
        check((await node('MainGame/cloud/warning')).active, 'the title button did not ask');
        await tapNode('MainGame/cloud/warning/no');
        check(!(await node('MainGame/mainpage/title')).active, 'no left the game');
        check((await node(config)).active, 'no closed the settings');
        await tapNode(config + '/panel/mainpage');
        await tapNode('MainGame/cloud/warning/yes');
        const back = Date.now() + 15000;
        while (Date.now() < back && !(await node('MainGame/mainpage/title')).active)
          await page.waitForTimeout(100);
        check((await node('MainGame/mainpage/title')).active, 'the title did not come back');
        check(problems.length === 0, problems.join('; '));
      });
    } finally {
      if (game) await game.close().catch(() => {});
      rmSync(gameProfile, {recursive: true, force: true});
    }

    // A desktop window in each language: 16:10, so the playfield is letterboxed; the title speaks
    // the browser's language and its buttons stand inside the window.
    for (const [locale, language, script, other] of [
        ['ja-JP', 'Japanese', /[\u3040-\u30ff\u4e00-\u9fff]/, /[\uac00-\ud7a3]/],
        ['ko-KR', 'Korean', /[\uac00-\ud7a3]/, /[\u3040-\u30ff]/]]) {
      const deskProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
      let desk = null;
      try {
        await test(`on a desktop in ${language} the title is letterboxed, in ${language}, with its buttons inside`, async () => {
          desk = await chromium.launchPersistentContext(deskProfile, {
            executablePath: chromiumPath,
            headless: true,
            viewport: {width: 1280, height: 800},
            deviceScaleFactor: 1,
            locale,
            args: CHROMIUM_ARGS.concat(['--lang=' + locale]),
          });
          const page = desk.pages()[0] || (await desk.newPage());
          const deskProblems = watch(page);
          await page.goto(url);
          await waitForGame(page);
          await page.waitForFunction(() => {
            const n = window.eighteen.query('MainGame/mainpage/title');
            return n && n.active;
          }, null, {timeout: 40000});
          await page.waitForTimeout(300);
          await page.screenshot({path: join(screenshots, `title-desktop-${locale}.png`)});
          const label = await query(page, 'MainGame/mainpage/title/buttons/fastnew/in_direct');
          check(label && script.test(label.text) && !other.test(label.text),
                'the direct new game button reads ' + JSON.stringify(label && label.text));
          const bars = await query(page, 'letterbox');
          check(bars && bars.active, 'no letterbox bars on a 16:10 window');
          for (const b of ['new', 'fastnew', 'load', 'album', 'conditions']) {
            const n = await query(page, 'MainGame/mainpage/title/buttons/' + b);
            check(n && n.screen && n.screen.x >= 0 && n.screen.x + n.screen.w <= 1280 &&
                      n.screen.y >= 40 && n.screen.y + n.screen.h <= 760,
                  b + ' is not inside the playfield: ' + JSON.stringify(n && n.screen));
          }
          check(deskProblems.length === 0, deskProblems.join('; '));
        });
      } finally {
        if (desk) await desk.close().catch(() => {});
        rmSync(deskProfile, {recursive: true, force: true});
      }
    }

    // Every label's drawn text inside its rectangle on a phone, in each language: the title, the
    // album and its buying window, the load panel, and in play the top bar, the settings, the save
    // panel and the explanation pages. The renderer logs each label's box and the ink of its lines.
    for (const locale of ['ja-JP', 'ko-KR']) {
      const fitProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
      let fit = null;
      try {
        await test(`on a phone in ${locale} every label's text stays inside its box`, async () => {
          fit = await chromium.launchPersistentContext(fitProfile, {
            executablePath: chromiumPath,
            headless: true,
            viewport: {width: 844, height: 390},
            deviceScaleFactor: 2,
            locale,
            args: CHROMIUM_ARGS.concat(['--lang=' + locale]),
          });
          const page = fit.pages()[0] || (await fit.newPage());
          const fitProblems = watch(page);
          await page.goto(url);
          await waitForGame(page);
          const node = (p) => query(page, p);
          const until = async (p, timeout = 15000, onScreen = false) => {
            const end = Date.now() + timeout;
            while (Date.now() < end) {
              const n = await node(p);
              if (n && n.active && (n.screen || !onScreen)) return n;
              await page.waitForTimeout(100);
            }
            throw new Error('never shown: ' + p);
          };
          const tap = async (p) => {
            const n = await until(p, 15000, true);
            await page.mouse.click(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
            await page.waitForTimeout(600);
          };
          const outside = new Set();
          const look = async (where) => {
            const log = await page.evaluate(() => new Promise((ok) => {
              const r = window.eighteen.renderer;
              r.textLog = [];
              requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(() => {
                const l = r.textLog;
                r.textLog = null;
                ok(l);
              })));
            }));
            check(log.length > 0, 'no label was drawn at ' + where);
            for (const t of log) {
              // A pixel or two of a glyph's side bearing may pass the edge.
              const tol = Math.max(2, 0.06 * t.px);
              const wide = t.box.w > 0 && (t.ink.x < -tol || t.ink.x + t.ink.w > t.box.w + tol);
              const tall = !t.grows && t.box.h > 0 && (t.ink.y < -tol || t.ink.y + t.ink.h > t.box.h + tol);
              if (wide || tall) outside.add(`${where}: ${JSON.stringify(t.texts.join('/'))}`);
            }
          };
          const T = 'MainGame/mainpage/title';
          await until(T, 40000);
          await page.waitForTimeout(500);
          await look('title');
          await tap(T + '/buttons/album');
          await until('MainGame/endings/album');
          await look('album');
          await tap('MainGame/endings/album/normal/재결합');
          await until('MainGame/endings/album/select');
          await look('album buying window');
          await page.screenshot({path: join(screenshots, `fit-album-${locale}.png`)});
          await tap('MainGame/endings/album/select/close');
          await tap('MainGame/endings/album/frame/close');
          await tap(T + '/buttons/load');
          await until('MainGame/saveslots/load');
          await look('load panel');
          await tap('MainGame/saveslots/load/close');
          await tap(T + '/buttons/fastnew');
          await until('MainGame/ingame/views/overlay/topbar', 40000);
          const V = 'MainGame/ingame/views/views/';
          // The opening walk holds the settings button until the player is in.
          const end = Date.now() + 20000;
          while (Date.now() < end && !(await node(V + 'config')).active) {
            await tap('MainGame/ingame/views/overlay/topbar/config');
            await page.waitForTimeout(400);
          }
          await look('settings and top bar');
          await tap(V + 'config/panel/save');
          await until('MainGame/saveslots/save');
          await look('save panel');
          await page.screenshot({path: join(screenshots, `fit-save-${locale}.png`)});
          await tap('MainGame/saveslots/save/close');
          await tap('MainGame/ingame/views/overlay/topbar/config');
          await tap(V + 'config/panel/explain');
          await look('explanation page');
          check(outside.size === 0, outside.size + ' outside their box: ' + [...outside].join('; '));
          check(fitProblems.length === 0, fitProblems.join('; '));
        });
      } finally {
        if (fit) await fit.close().catch(() => {});
        rmSync(fitProfile, {recursive: true, force: true});
      }
    }

    // The development entry: a new game in the game's own scene, the rooms scrolling by.
    const devProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let dev = null;
    try {
      await test('the development entry walks the first morning', async () => {
        dev = await chromium.launchPersistentContext(devProfile, {
          executablePath: chromiumPath,
          headless: true,
          viewport: {width: 844, height: 390},
          deviceScaleFactor: 2,
          args: CHROMIUM_ARGS,
        });
        const page = dev.pages()[0] || (await dev.newPage());
        const devProblems = watch(page);
        await page.goto(url + '?dev=newgame');
        await waitForGame(page);
        const figure = await query(page, 'MainGame/1/2/0/0');
        check(figure && figure.active, 'the player is not shown');
        const snapshot = () => page.evaluate(() => {
          const c = document.getElementById('screen');
          const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
          let h = 0;
          for (let i = 0; i < d.length; i += 4 * 97) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) | 0;
          return h;
        });
        await page.waitForTimeout(1000);
        const a = await snapshot();
        await page.waitForTimeout(1500);
        const b = await snapshot();
        check(a !== b, 'the scene does not move');
        await page.screenshot({path: join(screenshots, 'dev-new-game.png')});
        check(devProblems.length === 0, devProblems.join('; '));
      });
    } finally {
      if (dev) await dev.close().catch(() => {});
      rmSync(devProfile, {recursive: true, force: true});
    }

    // --- motion and the pointer (don't move): the permission, the sensor's states, hover -------
    // The page's side of the game's wish is window.eighteen.device.askMotion (what the engine's
    // AskMotion calls); the engine's view comes back through window.eighteen.input().
    const motionProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let motion = null;
    try {
      motion = await chromium.launchPersistentContext(motionProfile, {
        executablePath: chromiumPath,
        headless: true,
        viewport: {width: 844, height: 390},
        deviceScaleFactor: 2,
        isMobile: true,
        hasTouch: true,
        args: CHROMIUM_ARGS,
      });
      // An iPhone's permission, answered by the test; the screen's angle set by the test.
      await motion.addInitScript(() => {
        window.__permission = {calls: 0, answer: 'denied'};
        DeviceMotionEvent.requestPermission = () => {
          window.__permission.calls++;
          const a = window.__permission.answer;
          return a === 'fail' ? Promise.reject(new Error('not allowed')) : Promise.resolve(a);
        };
        window.__angle = 0;
        if (screen.orientation) {
          Object.defineProperty(screen.orientation, 'angle', {configurable: true, get: () => window.__angle});
        }
      });
      const page = motion.pages()[0] || (await motion.newPage());
      const motionProblems = watch(page);
      const calls = () => page.evaluate(() => window.__permission.calls);
      const state = () => page.evaluate(() => window.eighteen.input().motion);
      const tapButton = async () => {
        const b = await query(page, 'Fixture/button');
        await page.touchscreen.tap(b.screen.x + b.screen.w / 2, b.screen.y + b.screen.h / 2);
        await page.waitForTimeout(100);
      };
      const boot = async (answer) => {
        await page.goto(fixtureUrl);
        await waitForGame(page);
        await page.evaluate((a) => {
          window.__permission.answer = a;
        }, answer);
      };

      for (const answer of ['denied', 'fail']) {
        await test(`motion permission (${answer}): not asked at boot or the first touch, asked in the release after the game's wish, once; then absent`, async () => {
          await boot(answer);
          check(await calls() === 0, 'asked at boot');
          check(await state() === 'absent', 'motion before any wish: ' + await state());
          await tapButton();
          check(await calls() === 0, 'asked at the first touch');
          await page.evaluate(() => window.eighteen.device.askMotion(true));
          check(await state() === 'waiting', 'motion after the wish: ' + await state());
          check(await calls() === 0, 'asked before a touch');
          await tapButton();
          check(await calls() === 1, 'the release after the wish asked ' + await calls() + ' times');
          check(await state() === 'absent', 'motion after a refusal: ' + await state());
          await page.evaluate(() => {
            window.eighteen.device.askMotion(false);
            window.eighteen.device.askMotion(true);
          });
          await tapButton();
          check(await calls() === 1, 'asked again in the same page load');
          check(await state() === 'absent', 'motion after a second wish: ' + await state());
          check(motionProblems.length === 0, motionProblems.join('; '));
        });
      }

      await test('motion granted: silent for half a second is absent; readings are turned with the screen', async () => {
        await boot('granted');
        await page.evaluate(() => window.eighteen.device.askMotion(true));
        await tapButton();
        check(await calls() === 1, 'not asked in the release after the wish');
        check(await state() === 'waiting', 'granted, before any reading: ' + await state());
        await page.waitForTimeout(700);
        check(await state() === 'absent', 'no reading for 0.7 s: ' + await state());

        await boot('granted');
        await page.evaluate(() => window.eighteen.device.askMotion(true));
        await tapButton();
        const g = 9.80665;
        // Readings in the device's natural (portrait) frame; the engine wants the screen's.
        const turned = await page.evaluate((g) => {
          const send = (angle, x, y, z) => {
            window.__angle = angle;
            window.dispatchEvent(new DeviceMotionEvent('devicemotion',
                {accelerationIncludingGravity: {x: x, y: y, z: z}}));
            return window.eighteen.device.acceleration.map((v) => Math.round(v * 100) / 100);
          };
          return {
            nothing: (window.dispatchEvent(new DeviceMotionEvent('devicemotion', {})),
                      window.eighteen.input().motion),
            flat: send(0, 0, 0, g),
            // Top edge of the device to the left: its bottom is the screen's right edge.
            rightDown90: send(90, 0, g / 2, g * 0.87),
            topAway90: send(90, -g / 2, 0, g * 0.87),
            rightDown270: send(270, 0, -g / 2, g * 0.87),
            topAway270: send(270, g / 2, 0, g * 0.87),
            state: window.eighteen.input().motion,
          };
        }, g);
        const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 0.011);
        check(turned.nothing === 'waiting', 'an event without numbers settled the state: ' + turned.nothing);
        check(same(turned.flat, [0, 0, -1]), 'flat face up: ' + turned.flat);
        check(same(turned.rightDown90, [0.5, 0, -0.87]), 'right edge down, top left: ' + turned.rightDown90);
        check(same(turned.topAway90, [0, 0.5, -0.87]), 'top edge away, top left: ' + turned.topAway90);
        check(same(turned.rightDown270, [0.5, 0, -0.87]), 'right edge down, top right: ' + turned.rightDown270);
        check(same(turned.topAway270, [0, 0.5, -0.87]), 'top edge away, top right: ' + turned.topAway270);
        check(turned.state === 'ready', 'after numeric readings: ' + turned.state);
        await page.waitForTimeout(700);
        check(await state() === 'ready', 'a ready sensor fell back: ' + await state());
        check(motionProblems.length === 0, motionProblems.join('; '));
      });
    } catch (e) {
      failed++;
      console.log('not ok - motion: ' + String(e && e.message ? e.message : e).split('\n')[0]);
    } finally {
      if (motion) await motion.close().catch(() => {});
      rmSync(motionProfile, {recursive: true, force: true});
    }

    // A desktop: no permission to ask, no sensor; the mouse's moves reach the engine unpressed.
    await test('on a desktop the motion is absent after half a second and a hovering mouse moves the pointer without pressing', async () => {
      const deskProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
      const desk = await chromium.launchPersistentContext(deskProfile, {
        executablePath: chromiumPath,
        headless: true,
        viewport: VIEWPORT,
        deviceScaleFactor: 1,
        args: CHROMIUM_ARGS,
      });
      const page = desk.pages()[0] || (await desk.newPage());
      const deskProblems = watch(page);
      try {
        await page.goto(fixtureUrl);
        await waitForGame(page);
        await page.waitForTimeout(700);
        const input = () => page.evaluate(() => window.eighteen.input());
        check((await input()).motion === 'absent', 'desktop motion: ' + (await input()).motion);
        const b = await query(page, 'Fixture/button');
        const label = (await query(page, 'Fixture/button/label')).text;
        await page.mouse.move(b.screen.x + 5, b.screen.y + 5);
        await page.mouse.move(b.screen.x + b.screen.w / 2, b.screen.y + b.screen.h / 2, {steps: 4});
        await page.waitForTimeout(150);
        const over = await input();
        check(!over.down, 'a hover pressed the pointer');
        check(Math.abs(over.world[0]) < 0.05 && Math.abs(over.world[1] + 1.6) < 0.05,
              'the engine\'s pointer after a hover over the button (0, -1.6): ' + over.world);
        check((await query(page, 'Fixture/button/label')).text === label, 'a hover tapped the button');
        // Two world units to the right (the fixture's camera: 9 units across the height).
        const unit = b.screen.h / 1.2;
        await page.mouse.move(b.screen.x + b.screen.w / 2 + 2 * unit, b.screen.y + b.screen.h / 2, {steps: 3});
        await page.waitForTimeout(150);
        const moved = await input();
        check(Math.abs(moved.world[0] - 2) < 0.05, 'after two units to the right: ' + moved.world);
        await page.mouse.click(b.screen.x + b.screen.w / 2, b.screen.y + b.screen.h / 2);
        await page.waitForFunction((l) => window.eighteen.query('Fixture/button/label').text !== l,
                                   label, {timeout: 5000}).catch(() => {});
        check((await query(page, 'Fixture/button/label')).text !== label, 'a click after hovering did not tap');
        check(deskProblems.length === 0, deskProblems.join('; '));
      } finally {
        await desk.close().catch(() => {});
        rmSync(deskProfile, {recursive: true, force: true});
      }
    });
    // The night's don't move in the browser ("?dev=night": the first bedtime, the phone lit about
    // six seconds in). The browser tests' own piece for the partner's phone.
    const lit = 'MainGame/ingame/places/bed/phone/light';
    const dontmove = (page) => page.evaluate(() => {
      const m = window.eighteen.game('minigame');
      return m ? m.dontmove : null;
    });
    const untilNode = (page, path, ms) => page.waitForFunction(
        (p) => window.eighteen.query(p).active, path, {timeout: ms});
    // A phone asking permission (iOS), refused: no wish and no question at boot, at the title or
    // by day; the lit phone wishes once, and only its press asks; the refusal leaves the pointer.
    await test('the lit phone\'s press asks the motion permission, nothing before it; a refusal plays don\'t move with the pointer', async () => {
      const nightProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
      const night = await chromium.launchPersistentContext(nightProfile, {
        executablePath: chromiumPath, headless: true, viewport: {width: 844, height: 390},
        deviceScaleFactor: 2, isMobile: true, hasTouch: true, args: CHROMIUM_ARGS,
      });
      await night.addInitScript(() => {
        window.__permission = 0;
        DeviceMotionEvent.requestPermission = () => {
          window.__permission++;
          return Promise.resolve('denied');
        };
      });
      try {
        const page = night.pages()[0] || (await night.newPage());
        const nightProblems = watch(page);
        const seen = () => page.evaluate(() => [window.__permission, window.eighteen.input().asks]);
        // Boot to the title.
        await page.goto(url);
        await waitForGame(page);
        await untilNode(page, 'MainGame/mainpage/title', 30000);
        let [calls, asks] = await seen();
        check(calls === 0 && asks === 0, `at the title: ${calls} questions, ${asks} wishes`);
        // By day: the first morning's walk.
        await page.goto(url + '?dev=newgame');
        await waitForGame(page);
        await page.waitForTimeout(2500);
        await page.touchscreen.tap(422, 200);
        await page.waitForTimeout(300);
        [calls, asks] = await seen();
        check(calls === 0 && asks === 0, `by day: ${calls} questions, ${asks} wishes`);
        // The night: lit, one wish and no question yet.
        await page.goto(url + '?dev=night');
        await waitForGame(page);
        [calls, asks] = await seen();
        check(calls === 0 && asks === 0, `at boot: ${calls} questions, ${asks} wishes`);
        await untilNode(page, lit, 30000);
        [calls, asks] = await seen();
        check(calls === 0 && asks === 1, `lit: ${calls} questions, ${asks} wishes`);
        const dump = await dontmove(page);
        check(dump && dump.asks === 1, 'the dump\'s dontmove.asks when lit: ' + (dump && dump.asks));
        check((await page.evaluate(() => window.eighteen.input().motion)) === 'waiting',
              'motion while the lit phone waits for its press');
        const phone = await query(page, 'MainGame/ingame/places/bed/phone');
        await page.touchscreen.tap(phone.screen.x + phone.screen.w / 2, phone.screen.y + phone.screen.h / 2);
        await page.waitForFunction(() => window.__permission > 0, null, {timeout: 2000}).catch(() => {});
        [calls, asks] = await seen();
        check(calls === 1, 'the press on the lit phone asked ' + calls + ' times');
        await page.waitForFunction(() => {
          const m = window.eighteen.game('minigame');
          return m && m.dontmove.shown && m.dontmove.source === 'pointer';
        }, null, {timeout: 5000}).catch(() => {});
        const game = await dontmove(page);
        check(game && game.shown, 'don\'t move did not open after the press');
        check(game.source === 'pointer' && game.motion === 'absent',
              `after the refusal: source ${game.source}, motion ${game.motion}`);
        check(nightProblems.length === 0, nightProblems.join('; '));
      } finally {
        await night.close().catch(() => {});
        rmSync(nightProfile, {recursive: true, force: true});
      }
    });
    // A desktop: no sensor, the mouse is the phone; two units away wakes the partner.
    await test('on a desktop a two-unit mouse move during don\'t move wakes the partner', async () => {
      const deskProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
      const desk = await chromium.launchPersistentContext(deskProfile, {
        executablePath: chromiumPath, headless: true, viewport: VIEWPORT, deviceScaleFactor: 1,
        args: CHROMIUM_ARGS,
      });
      try {
        const page = desk.pages()[0] || (await desk.newPage());
        const deskProblems = watch(page);
        await page.goto(url + '?dev=night');
        await waitForGame(page);
        await untilNode(page, lit, 30000);
        const phone = await query(page, 'MainGame/ingame/places/bed/phone');
        const x = phone.screen.x + phone.screen.w / 2, y = phone.screen.y + phone.screen.h / 2;
        await page.mouse.move(x, y);
        await page.mouse.click(x, y);
        await page.waitForFunction(() => {
          const m = window.eighteen.game('minigame');
          return m && m.dontmove.shown && m.dontmove.timer < 3.9;
        }, null, {timeout: 5000});
        let game = await dontmove(page);
        check(game.source === 'pointer', 'a desktop\'s source: ' + game.source);
        // The world's scale from the pointer itself: ten pixels to the right, held still.
        const before = (await page.evaluate(() => window.eighteen.input())).world[0];
        await page.mouse.move(x + 10, y);
        await page.waitForTimeout(300);
        const perUnit = 10 / ((await page.evaluate(() => window.eighteen.input())).world[0] - before);
        game = await dontmove(page);
        check(game.state === 'calm' && !game.result, `after ${(10 / perUnit).toFixed(2)} units: ${game.state}`);
        await page.mouse.move(x + 2 * perUnit, y, {steps: 4});
        await page.waitForFunction(() => {
          const d = window.eighteen.game('minigame').dontmove;
          return d.state === 'wake' || d.result !== null;
        }, null, {timeout: 3000}).catch(() => {});
        game = await dontmove(page);
        check(game.state === 'wake' && !game.success,
              `after two units: state ${game.state}, success ${game.success}, result ${game.result}`);
        check(deskProblems.length === 0, deskProblems.join('; '));
      } finally {
        await desk.close().catch(() => {});
        rmSync(deskProfile, {recursive: true, force: true});
      }
    });
    // The developer switch: "?devtools=1" shows the settings' minigame button and its panel;
    // without it the button stays hidden (the minigames' piece).
    const toolsProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let tools = null;
    try {
      await test('the developer switch shows the minigame panel only with ?devtools=1', async () => {
        tools = await chromium.launchPersistentContext(toolsProfile, {
          executablePath: chromiumPath,
          headless: true,
          viewport: {width: 844, height: 390},
          deviceScaleFactor: 2,
          args: CHROMIUM_ARGS,
        });
        const page = tools.pages()[0] || (await tools.newPage());
        const toolsProblems = watch(page);
        const click = async (path) => {
          const n = await query(page, path);
          check(n && n.active && n.screen, path + ' is not on screen');
          await page.mouse.click(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
          await page.waitForTimeout(400);
        };
        const V = 'MainGame/ingame/views/views/';
        for (const on of [false, true]) {
          await page.goto(url + '?dev=newgame' + (on ? '&devtools=1' : ''));
          await waitForGame(page);
          await page.waitForFunction(
              () => window.eighteen.query('MainGame/ingame/views/overlay/topbar/config').active,
              null, {timeout: 20000});
          // The settings open once the first morning's opening lets the top bar's button act.
          for (let i = 0; i < 40 && !(await query(page, V + 'config')).active; i++) {
            await click('MainGame/ingame/views/overlay/topbar/config');
            await page.waitForTimeout(300);
          }
          check((await query(page, V + 'config')).active, 'the settings did not open');
          const button = await query(page, V + 'config/panel/minigame');
          check(button.found && button.active === on,
                'the minigame button is ' + (button.active ? 'shown' : 'hidden') +
                    (on ? ' with' : ' without') + ' ?devtools=1');
          if (on) {
            await click(V + 'config/panel/minigame');
            check((await query(page, V + 'minigamemenu')).active, 'the minigame panel did not open');
            check(!(await query(page, V + 'config')).active, 'the settings did not close first');
          }
        }
        check(toolsProblems.length === 0, toolsProblems.join('; '));
      });
    } finally {
      if (tools) await tools.close().catch(() => {});
      rmSync(toolsProfile, {recursive: true, force: true});
    }
    // The popups of play: the testing aid gives the doll only under the developer switch, its
    // icon shows under the bar's left end, and with "&allwritten=1" a press asks for revenge.
    const popupsProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let popups = null;
    try {
      await test('the doll\'s icon asks for revenge with ?devtools=1&allwritten=1', async () => {
        popups = await chromium.launchPersistentContext(popupsProfile, {
          executablePath: chromiumPath,
          headless: true,
          viewport: {width: 844, height: 390},
          deviceScaleFactor: 2,
          hasTouch: true,
          args: CHROMIUM_ARGS,
        });
        const page = popups.pages()[0] || (await popups.newPage());
        const popupsProblems = watch(page);
        const doll = 'MainGame/ingame/views/overlay/topbar/items/voodoodoll';
        const revenge = 'MainGame/ingame/views/views/revenge';
        const dev = (c) => page.evaluate(
            (x) => window.Module.ccall('eighteen_dev_popups', null, ['string'], [x]), c);
        for (const on of [false, true]) {
          await page.goto(url + '?dev=newgame&allwritten=1' + (on ? '&devtools=1' : ''));
          await waitForGame(page);
          await dev('buy voodoodoll');
          await page.waitForTimeout(300);
          const icon = await query(page, doll);
          check(icon.found && icon.active === on,
                'the doll\'s icon is ' + (icon.active ? 'shown' : 'hidden') +
                    (on ? ' with' : ' without') + ' ?devtools=1');
          if (!on) continue;
          check(icon.screen && icon.screen.x + icon.screen.w < 844 / 2,
                'the doll\'s icon is not in the left half of the screen');
          // Pressed once the first morning's opening leaves the queue idle.
          for (let i = 0; i < 40 && !(await query(page, revenge)).active; i++) {
            const n = await query(page, doll);
            await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
            await page.waitForTimeout(300);
          }
          check((await query(page, revenge)).active, 'the revenge question did not open');
        }
        check(popupsProblems.length === 0, popupsProblems.join('; '));
      });
    } finally {
      if (popups) await popups.close().catch(() => {});
      rmSync(popupsProfile, {recursive: true, force: true});
    }
    // The found-item box and the game-info view: a find flies into its box, a touch on the box
    // closes it, and the top bar's count opens the view of every item.
    const infoProfile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
    let info = null;
    try {
      await test('a find opens its box, a touch closes it, and the top bar opens the game-info view', async () => {
        info = await chromium.launchPersistentContext(infoProfile, {
          executablePath: chromiumPath, headless: true, viewport: {width: 844, height: 390},
          deviceScaleFactor: 2, hasTouch: true, args: CHROMIUM_ARGS,
        });
        const page = info.pages()[0] || (await info.newPage());
        const infoProblems = watch(page);
        const V = 'MainGame/ingame/views/views/';
        const game = (k) => page.evaluate((x) => window.eighteen.game(x), k);
        const touch = async (path) => {
          const n = await query(page, path);
          if (n && n.active && n.screen)
            await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
          await page.waitForTimeout(300);
        };
        await page.goto(url + '?dev=newgame&devtools=1');
        await waitForGame(page);
        await page.waitForFunction(() => {
          const q = window.eighteen.game('queue');
          return q && !q.waiting && !q.current;
        }, null, {timeout: 20000});
        await page.evaluate(() => window.Module.ccall('eighteen_dev_popups', null, ['string'], ['find cctv']));
        await page.waitForFunction(() => window.eighteen.game('evidenceBox').shown, null, {timeout: 5000})
            .catch(() => {});
        const box = await game('evidenceBox');
        check(box.shown && box.key === 'cctv' && box.amount !== '', 'the box: ' + JSON.stringify(box));
        check((await game('topbar')).count === '1', 'the count after the flight');
        await touch(V + 'evidenceinfo/box/frame');
        check(!(await game('evidenceBox')).shown, 'the box did not close at a touch');
        // The thought after the box, pressed away, then the top bar's button.
        for (let i = 0; i < 20 && !(await game('gameinfo')).shown; i++) {
          const q = await game('queue');
          if (q && q.current === 'Thinking') await touch('MainGame/ingame/views/overlay/think');
          else await touch('MainGame/ingame/views/overlay/topbar/gameinfo');
        }
        const view = await game('gameinfo');
        check(view.shown && view.page === 'evidence' && view.cells.cctv.new,
              'the game-info view: ' + JSON.stringify({shown: view.shown, page: view.page}));
        check(infoProblems.length === 0, infoProblems.join('; '));
      });
    } finally {
      if (info) await info.close().catch(() => {});
      rmSync(infoProfile, {recursive: true, force: true});
    }
  } catch (e) {
    failed++;
    console.log('not ok - browser: ' + String(e && e.message ? e.message : e).split('\n')[0]);
  } finally {
    if (context) await context.close().catch(() => {});
    server.stop();
    rmSync(profile, {recursive: true, force: true});
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}

main();
