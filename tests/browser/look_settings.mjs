// A look at the settings in play: opens the development entry, waits for the walk, opens the
// settings, the save panel, saves into slot 1, then the explanation pages. Screenshots into OUT.
// node tests/browser/look_settings.mjs OUT [ko-KR|ja-JP]
import {createReadStream, existsSync, mkdirSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(here, '../../build/web-release/site');
const out = process.argv[2] || 'look-settings';
const locale = process.argv[3] || 'ko-KR';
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
const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                       args: ['--disable-gpu']});
const context = await browser.newContext({viewport: {width: 844, height: 390}, deviceScaleFactor: 2,
                                          hasTouch: true, isMobile: true, locale});
const page = await context.newPage();
page.on('pageerror', (e) => console.log('page error: ' + e.message));
page.on('console', (m) => { if (m.type() === 'error') console.log('console: ' + m.text()); });
await page.goto(`http://127.0.0.1:${server.address().port}/?dev=newgame`);
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.found || !n.active || !n.screen) return console.log('cannot tap ' + p), false;
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  await page.waitForTimeout(700);
  return true;
};
const snap = (name) => page.screenshot({path: join(out, name + '.png')});
await page.waitForTimeout(12000);
const V = 'MainGame/ingame/views/views/';
await tap('MainGame/ingame/views/overlay/topbar/config');
await snap('1-settings');
await tap(V + 'config/panel/save');
await snap('2-save-panel');
await tap('MainGame/saveslots/save/1');
await snap('3-saved');
await tap('MainGame/ingame/views/overlay/topbar/config');
await tap(V + 'config/panel/load');
await snap('4-load-panel');
await tap('MainGame/saveslots/load/close');
await tap('MainGame/ingame/views/overlay/topbar/config');
await tap(V + 'config/panel/explain');
await snap('5-explain');
await tap(V + 'explain');
await snap('6-explain-2');
await browser.close();
server.close();
