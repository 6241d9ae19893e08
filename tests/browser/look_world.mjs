// A look at the world from the title's direct new game: the loading page, the first morning, the
// house front sliding in over the partner, each morning's bedroom, and a weekend alone outside,
// with skip held between. Screenshots into OUT.
// node tests/browser/look_world.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-world';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url);
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const on = async (p) => {
  const n = await q(p);
  return !!(n && n.found && n.active);
};
const centre = (n) => [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2];
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.found || !n.active || !n.screen) return console.log('cannot tap ' + p), false;
  await page.touchscreen.tap(...centre(n));
  return true;
};
const snap = (name) => page.screenshot({path: join(out, name + '.png')});
const until = async (test, ms) => {
  for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(100))
    if (await test()) return true;
  return false;
};

const P = 'MainGame/ingame/places/';
const SKIP = 'MainGame/ingame/views/overlay/topbar/speed/skip';
await until(() => on('MainGame/mainpage/title/buttons/fastnew'), 60000);
await tap('MainGame/mainpage/title/buttons/fastnew');
await page.waitForTimeout(400);
await snap('1-loading');
await until(async () => !(await on('MainGame/mainpage/loading')), 30000);
await snap('2-first-morning');
if (await until(() => on(P + 'morningliving/wallout/image'), 60000)) {
  await page.waitForTimeout(800);  // the wall's slide-in
  await snap('3-house-front');
}

// Skip held through the days; the bedroom each morning, the weekend's choice: a day alone outside.
const hold = async (down) => {
  const n = await q(SKIP);
  if (!n || !n.active || !n.screen) return;
  await page.mouse.move(...centre(n));
  down ? await page.mouse.down() : await page.mouse.up();
};
let mornings = 0;
let weekend = false;
for (const end = Date.now() + 120000; Date.now() < end && !weekend;) {
  await hold(true);
  await page.waitForTimeout(300);
  await hold(false);
  if (await on('MainGame/ingame/views/views/selectdate')) {
    await snap('5-weekend-choice');
    await tap('MainGame/ingame/views/views/selectdate/panel/alone/1');
    weekend = true;
  }
  if ((await on(P + 'bed/self')) && !(await on('MainGame/ingame/updater/black')) && mornings < 2) {
    await snap(`4-bedroom-morning-${++mornings}`);
    await page.waitForTimeout(1500);
  }
  if (await on('MainGame/ingame/views/views/infomessage')) await tap('MainGame/ingame/views/views/infomessage');
}
await page.waitForTimeout(4000);
await snap('6-weekend-alone');
await page.waitForTimeout(8000);
await snap('7-weekend-alone-later');
await browser.close();
server.close();
