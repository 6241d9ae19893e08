// A look at a day's light: opens the development entry and walks the first day with the skip
// button held between pauses, taking a screenshot at each pause (morning, evening, the bedroom at
// night), named by the places on screen. Taps whatever asks for a tap.
// [STOP=place] [HOLD=ms] [PANELS=1] node tests/browser/look_day.mjs OUT [ko-KR|ja-JP] [seconds]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-day';
const locale = process.argv[3] || 'ko-KR';
const seconds = Number(process.argv[4] || 120);
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.found || !n.active || !n.screen) return false;
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  return true;
};
const places = ['startbed', 'morningliving', 'inwork', 'eveningliving', 'bed', 'street', 'weekliving'];
let shot = 0;
const snap = async () => {
  const seen = [];
  for (const p of places) if ((await q('MainGame/ingame/places/' + p)).active) seen.push(p);
  await page.screenshot({path: join(out, `${String(shot++).padStart(3, '0')}-${seen.join('+')}.png`)});
};
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
const start = Date.now();
await page.waitForTimeout(4000);
while (Date.now() - start < seconds * 1000) {
  await tap('MainGame/ingame/views/views/infomessage');
  if ((await q('MainGame/ingame/views/views/selectdate')).active) {
    await snap();
    await tap('MainGame/ingame/views/views/selectdate/panel/1');
  }
  // With STOP=place the skip is let go once that place is on screen, to look at it slowly.
  const stop = process.env.STOP && (await q('MainGame/ingame/places/' + process.env.STOP)).active;
  const n = stop ? null : await q(skip);
  if (n && n.active && n.screen) {
    const x = n.screen.x + n.screen.w / 2, y = n.screen.y + n.screen.h / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.waitForTimeout(Number(process.env.HOLD || 700));
    await page.mouse.up();
  }
  await page.mouse.click(422, 200);
  await page.waitForTimeout(600);
  await snap();
  // With PANELS=1, once the night's darkening is on: the settings and the save panel over it.
  if (process.env.PANELS === '1' && (await q('MainGame/ingame/updater/black')).active) {
    const V = 'MainGame/ingame/views/views/';
    // The settings button comes back once the player has fallen asleep.
    for (let i = 0; i < 40 && !(await q(V + 'config')).active; i++) {
      await page.mouse.click(422, 200);
      await tap('MainGame/ingame/views/overlay/topbar/config');
      await page.waitForTimeout(300);
    }
    await page.waitForTimeout(700);
    await page.screenshot({path: join(out, 'night-settings.png')});
    await tap(V + 'config/panel/save');
    await page.waitForTimeout(700);
    await page.screenshot({path: join(out, 'night-save-panel.png')});
    await tap('MainGame/saveslots/save/close');
    await page.waitForTimeout(500);
    break;
  }
}
await browser.close();
server.close();
