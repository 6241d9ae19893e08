// A person's look at the development entry: serves the web build, opens ?dev=newgame on a
// phone-sized landscape screen in the given language, and saves screenshots while playing:
// taps on whatever asks for a tap (selection, message), the partner, the date table.
// node tests/browser/look.mjs OUT_DIR [ko-KR|ja-JP] [seconds]
import {createReadStream, existsSync, mkdirSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(here, '../../build/web-release/site');
const out = process.argv[2] || 'look';
const locale = process.argv[3] || 'ko-KR';
const seconds = Number(process.argv[4] || 60);
mkdirSync(out, {recursive: true});
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png'};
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
const url = `http://127.0.0.1:${server.address().port}/?dev=newgame`;
const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                       args: ['--disable-gpu']});
const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 2,
                                          hasTouch: true, isMobile: true, locale});
const page = await context.newPage();
page.on('pageerror', (e) => console.log('page error: ' + e.message));
await page.goto(url);
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.found || !n.active || !n.screen) return false;
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  return true;
};
let shot = 0;
const snap = async (name) => page.screenshot({path: join(out, `${String(shot++).padStart(3, '0')}-${name}.png`)});
const start = Date.now();
let lastShot = 0;
while (Date.now() - start < seconds * 1000) {
  if ((await q('MainGame/ingame/views/views/selectdate')).active) {
    await snap('selectweek');
    await tap('MainGame/ingame/views/views/selectdate/panel/1');
  }
  if ((await q('MainGame/ingame/views/views/infomessage')).active) {
    await snap('info');
    await tap('MainGame/ingame/views/views/infomessage');
  }
  for (const b of ['bubbletalk', 'think']) {
    if ((await q(`MainGame/ingame/views/overlay/${b}`)).active && Date.now() - lastShot > 1500) {
      await page.waitForTimeout(500);
      await snap(b);
      lastShot = Date.now();
    }
  }
  const dummy = await q('MainGame/ingame/places/morningliving/partner');
  if (dummy.active && dummy.screen && dummy.screen.x > 100 && dummy.screen.x < 700) {
    await tap('MainGame/ingame/places/morningliving/partner');
    await page.waitForTimeout(300);
    await snap('smalltalk');
  }
  for (const spot of ['street/park', 'street/cafe', 'street/res', 'weekliving/sofa']) {
    const mark = await q(`MainGame/ingame/places/${spot}/mark`);
    if (mark && mark.active && mark.screen && mark.screen.x > 50 && mark.screen.x < 800) {
      await tap(`MainGame/ingame/places/${spot}`);
      await page.waitForTimeout(600);
      await snap('datetalk');
    }
  }
  if (Date.now() - lastShot > 4000) {
    await snap('walk');
    lastShot = Date.now();
  }
  await page.waitForTimeout(200);
}
await browser.close();
server.close();
