// A person's look at the development entry: serves the web build, opens ?dev=newgame on a
// phone-sized landscape screen in the given language, and saves screenshots while playing:
// taps on whatever asks for a tap (selection, message), the partner, the date table.
// node tests/browser/look.mjs OUT_DIR [ko-KR|ja-JP] [seconds]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look';
const locale = process.argv[3] || 'ko-KR';
const seconds = Number(process.argv[4] || 60);
mkdirSync(out, {recursive: true});
const server = await serveSite();
const url = server.url + '?dev=newgame';
const {browser, page} = await openPhone(locale);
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
