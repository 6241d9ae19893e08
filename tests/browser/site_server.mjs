// The web build served on 127.0.0.1 for the look scripts; paths outside the build are refused.
import {createReadStream, existsSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png'};

// Resolves to {url, close}.
export async function serveSite(site = resolve(here, '../../build/web-release/site')) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(site, path);
    if (!file.startsWith(site)) return res.writeHead(403).end();
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, {'content-type': types[extname(file)] || 'application/octet-stream'});
    createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

// Chromium as a phone held in landscape (844 × 390, two device pixels a CSS pixel, touch) in the
// given locale, its page errors printed; with DESKTOP=1 in the environment, a desktop window of
// 1280 × 800 at one device pixel a CSS pixel (with a touch screen, so taps still work).
// Resolves to {browser, page}.
export async function openPhone(locale) {
  const {chromium} = await import('playwright-core');
  const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         args: ['--disable-gpu']});
  const desktop = process.env.DESKTOP === '1';
  const context = await browser.newContext({viewport: desktop ? {width: 1280, height: 800} :
                                                                {width: 844, height: 390},
                                            deviceScaleFactor: desktop ? 1 : 2, hasTouch: true,
                                            isMobile: !desktop, locale});
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('console: ' + m.text()); });
  return {browser, page};
}

// The served game opened on a phone (see openPhone) and booted, with the helpers a look script
// plays it by: `q(path)` a node's state, `centre(path)` its screen centre or null, `tap(path)` a click on its centre (false when it is
// not on screen, then a half-second pause), `until(path, ms, active)` waits for it to show (or
// hide), `snap(name)` a numbered screenshot in `out`. Resolves to those and {server, browser, page}.
export async function openGame(locale, out) {
  const server = await serveSite();
  const {browser, page} = await openPhone(locale);
  await page.goto(server.url);
  await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
  const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
  const centre = async (p) => {
    const n = await q(p);
    return n && n.active && n.screen ? [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2] :
                                       null;
  };
  const tap = async (p) => {
    const c = await centre(p);
    if (!c) {
      console.log('not shown: ' + p);
      return false;
    }
    await page.mouse.click(c[0], c[1]);
    await page.waitForTimeout(500);
    return true;
  };
  const until = async (p, ms, active = true) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if ((await q(p)).active === active) return true;
      await page.waitForTimeout(200);
    }
    return false;
  };
  let shot = 0;
  const snap = (name) =>
    page.screenshot({path: `${out}/${String(shot++).padStart(2, '0')}-${name}.png`});
  return {server, browser, page, q, centre, tap, until, snap};
}

// What the look scripts read the game by: a node by path (`q`), a dump key (`game`), a node's
// centre while it stands on the phone's screen, else null (`onScreen`), and a wait that polls
// `test` every `poll` ms until it answers something truthy, giving that answer, or until `ms`
// have passed, giving null (`waitFor`).
export function pageHelpers(page, poll = 100) {
  const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
  const game = (key) => page.evaluate((k) => window.eighteen.game(k), key);
  const onScreen = async (p) => {
    const n = await q(p);
    if (!n || !n.active || !n.screen) return null;
    const x = n.screen.x + n.screen.w / 2, y = n.screen.y + n.screen.h / 2;
    return x > 40 && x < 804 && y > 0 && y < 390 ? [x, y] : null;
  };
  const waitFor = async (test, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const v = await test();
      if (v) return v;
      await page.waitForTimeout(poll);
    }
    return null;
  };
  return {q, game, onScreen, waitFor};
}

// The gate every find passes: the found-item box holds the game until a touch. Once its icon
// has landed, a tap on the box closes it; resolves to whether it tapped (a flight still under
// way, or no box: false). Works with any page of the game, with or without openGame.
export async function passEvidenceBox(page) {
  const box = await page.evaluate(() => window.eighteen.game('evidenceBox'));
  if (!box || !box.shown) return false;
  const n = await page.evaluate((p) => window.eighteen.query(p),
                                'MainGame/ingame/views/views/evidenceinfo/box/frame');
  if (!n || !n.active || !n.screen) return false;
  await page.mouse.click(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  await page.waitForTimeout(300);
  return true;
}
