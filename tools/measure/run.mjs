// Boot time (headless and in Chromium), the bytes of a first start and the frame time of a day's
// walk under 4x CPU throttling. Prints figures only: nothing here passes or fails.
//   node tools/measure/run.mjs [--seconds S] [--throttle RATE]
// EIGHTEEN: the tool (default build/native-release/eighteen); SITE: the web build's folder
// (default build/web-release/site); CHROMIUM: the browser (default /usr/bin/chromium).
import {spawn, spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// Playwright is installed once, for the browser tests.
const {chromium} = createRequire(join(repo, 'tests/browser/package.json'))('playwright-core');

const tool = process.env.EIGHTEEN || join(repo, 'build/native-release/eighteen');
const site = process.env.SITE || join(repo, 'build/web-release/site');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const option = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && Number(process.argv[i + 1]) > 0 ? Number(process.argv[i + 1]) : fallback;
};
const walkSeconds = option('--seconds', 30);
const throttle = option('--throttle', 4);
const STATUS = 'MainGame/mainpage/startup/status';
const TITLE = 'MainGame/mainpage/title';

// The waits the boot prescribes besides the language pass and the load routine's steps: the
// ready stage and advertising start (0.4 s), then the sign-in stages of a player not yet signed
// in (1.0 + 1.0, one 0.1 s dot, 1.0). The load routine waits 0.1 s twice before its steps, once
// after each and three times after the save slots.
const SIGN_IN_WAITS = 0.4 + 1.0 + 1.0 + 0.1 + 1.0;
const wireSteps = (readFileSync(join(repo, 'game/title/new_game.cpp'), 'utf8').match(/^  step\("/gm) ||
                   []).length;
const LOAD_WAITS = (2 + wireSteps + 3) * 0.1;

const ms = (s) => (s * 1000).toFixed(0) + ' ms';
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

// Headless: the boot's simulated time to the title, and the wall time it takes to compute.
function headless() {
  const dir = mkdtempSync(join(tmpdir(), 'eighteen-measure-'));
  try {
    // A dump every 3 frames (0.05 s) shows each 0.1 s wait of the language pass as a new status.
    let script = '';
    for (let i = 0; i < 400; ++i) script += `frames 3\ndump ${join(dir, `t${i}.json`)}\n`;
    writeFileSync(join(dir, 'trace.txt'), script);
    writeFileSync(join(dir, 'boot.txt'), `wait-active ${TITLE} 60\ndump ${join(dir, 'boot.json')}\n`);
    const t0 = process.hrtime.bigint();
    const run = spawnSync(tool, ['run', '--game', '--data', join(dir, 'data'), join(dir, 'boot.txt')]);
    const wall = Number(process.hrtime.bigint() - t0) / 1e9;
    if (run.status !== 0) throw new Error('eighteen run: ' + run.stderr.toString());
    const boot = JSON.parse(readFileSync(join(dir, 'boot.json'), 'utf8'));
    spawnSync(tool, ['run', '--game', '--data', join(dir, 'data2'), join(dir, 'trace.txt')]);
    // Each 0.1 s wait of the language pass ends with one more dot on the first status text.
    let languageWaits = 0, first = null, last = null;
    for (let i = 0; i < 400; ++i) {
      let j;
      try {
        j = JSON.parse(readFileSync(join(dir, `t${i}.json`), 'utf8'));
      } catch {
        break;
      }
      const status = (j.game.boot && j.game.boot.status) || '';
      if (first === null) first = status.replace(/\.+$/, '');
      if (status.replace(/\.+$/, '') !== first) break;
      if (last !== null && status !== last) ++languageWaits;
      last = status;
    }
    const prescribed = SIGN_IN_WAITS + LOAD_WAITS + languageWaits * 0.1;
    return {simulated: boot.time, frames: boot.frame, wall, prescribed, languageWaits,
            page: boot.game.page};
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

async function serve() {
  const port = 20000 + Math.floor(Math.random() * 20000);
  const child = spawn(tool, ['serve', '--port', String(port), '--root', site],
                      {stdio: ['ignore', 'pipe', 'pipe']});
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; ++i) {
    try {
      const r = await fetch(url);
      if (r.ok) return {url, child};
    } catch {}
    await new Promise((ok) => setTimeout(ok, 100));
  }
  child.kill();
  throw new Error('eighteen serve did not answer');
}

async function launch(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, headless: true, viewport: {width: 844, height: 390},
    deviceScaleFactor: 2, hasTouch: true, isMobile: true, locale: 'ko-KR',
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync']});
}

// Times every animation-frame callback of the page (the game's update and drawing).
const frameTimer = () => {
  const work = [], gaps = [];
  let prev = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (fn) => raf((t) => {
    if (prev) gaps.push(t - prev);
    prev = t;
    const a = performance.now();
    fn(t);
    work.push(performance.now() - a);
  });
  window.__frames = {work, gaps, reset: () => { work.length = 0; gaps.length = 0; }};
};

async function browserBoot(url) {
  const profile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    const files = new Map();
    cdp.on('Network.responseReceived', (e) => {
      files.set(e.requestId, {url: e.response.url, encoding: e.response.headers['Content-Encoding'] ||
                              e.response.headers['content-encoding'] || ''});
    });
    cdp.on('Network.loadingFinished', (e) => {
      const f = files.get(e.requestId);
      if (f) f.bytes = e.encodedDataLength;
    });
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url, {waitUntil: 'load'});
    const loaded = await page.evaluate(() => performance.now());
    await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null,
                               {timeout: 120000, polling: 'raf'});
    const firstFrame = await page.evaluate(() => performance.now());
    await page.waitForFunction((p) => {
      const n = window.eighteen.query(p);
      return n && n.active;
    }, TITLE, {timeout: 60000, polling: 'raf'});
    const title = await page.evaluate(() => performance.now());
    await page.waitForTimeout(1000);
    // Pictures unpacked from the data package load from blob: addresses, not the network.
    const list = [...files.values()].filter((f) => f.bytes !== undefined && f.url.startsWith('http'));
    await page.screenshot({path: join(tmpdir(), 'eighteen-measure-title.png')});
    return {loaded, firstFrame, title, list, errors};
  } finally {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
  }
}

async function walk(url) {
  const profile = mkdtempSync(join(tmpdir(), 'eighteen-chromium-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.addInitScript(frameTimer);
    const cdp = await context.newCDPSession(page);
    await page.goto(url + '?dev=newgame');
    await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null,
                               {timeout: 120000});
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
    // The renderer lowers its resolution when frames keep coming late (several seconds a step): the
    // walk is timed once it has settled.
    const q0 = (p) => page.evaluate((x) => window.eighteen.query(x), p);
    const settle = Date.now() + 20000;
    while (Date.now() < settle) {
      const n = await q0('MainGame/ingame/views/views/infomessage');
      if (n && n.active && n.screen)
        await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
      await page.waitForTimeout(500);
    }
    await page.evaluate(() => window.__frames.reset());
    const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
    const tap = async (p) => {
      const n = await q(p);
      if (n && n.active && n.screen)
        await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
    };
    const end = Date.now() + walkSeconds * 1000;
    while (Date.now() < end) {
      // Whatever asks for a tap gets one, so the day goes on.
      await tap('MainGame/ingame/views/views/infomessage');
      await tap('MainGame/ingame/views/views/selectdate/panel/1');
      await page.waitForTimeout(500);
    }
    const f = await page.evaluate(() => ({work: [...window.__frames.work],
                                          gaps: [...window.__frames.gaps],
                                          ratio: document.getElementById('screen').width /
                                                 document.getElementById('screen').clientWidth}));
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    return f;
  } finally {
    await context.close();
    rmSync(profile, {recursive: true, force: true});
  }
}

// `limit`: the figure a frame should stay under.
function stats(values, limit) {
  const s = [...values].sort((a, b) => a - b);
  return {n: s.length, median: quantile(s, 0.5), p95: quantile(s, 0.95), max: s[s.length - 1],
          over: s.filter((v) => v >= limit).length, limit};
}

const h = headless();
console.log(`headless boot: ${ms(h.simulated)} of game time (${h.frames} frames) to the title, ` +
            `computed in ${ms(h.wall)} wall; prescribed waits ${ms(h.prescribed)} ` +
            `(language pass ${h.languageWaits} x 0.1 s, ${wireSteps} wiring steps); ` +
            `over by ${ms(h.simulated - h.prescribed)}`);

const server = await serve();
try {
  const b = await browserBoot(server.url);
  const total = b.list.reduce((a, f) => a + f.bytes, 0);
  console.log(`chromium boot: page loaded at ${ms(b.loaded / 1000)}, first frame at ` +
              `${ms(b.firstFrame / 1000)}, title at ${ms(b.title / 1000)}: ` +
              `${ms((b.title - b.loaded) / 1000)} after load, ${ms((b.title - b.firstFrame) / 1000)} ` +
              `after the first frame (prescribed ${ms(h.prescribed)})`);
  console.log(`first start downloads ${(total / 1e6).toFixed(2)} MB in ${b.list.length} files ` +
              `(goal 8 MB):`);
  for (const f of b.list.sort((x, y) => y.bytes - x.bytes).slice(0, 8))
    console.log(`  ${(f.bytes / 1e3).toFixed(0).padStart(6)} KB  ${f.encoding || 'identity'}  ` +
                new URL(f.url).pathname);
  if (b.errors.length) console.log('page errors: ' + b.errors.join('; '));

  const w = await walk(server.url);
  // A gap longer than one display refresh (16.7 ms) is a frame the screen missed.
  const work = stats(w.work, 16), gaps = stats(w.gaps, 18);
  const line = (s) => `median ${s.median.toFixed(2)} ms, 95th ${s.p95.toFixed(2)} ms, max ` +
                      `${s.max.toFixed(2)} ms, ${s.over} of ${s.n} at ${s.limit} ms or more`;
  console.log(`day walk, ${throttle}x CPU throttling, ${walkSeconds} s, drawn at ` +
              `${w.ratio.toFixed(2)} device pixels per CSS pixel: frame work ${line(work)}`);
  console.log(`  frame to frame: ${line(gaps)}`);
} finally {
  server.child.kill();
}
