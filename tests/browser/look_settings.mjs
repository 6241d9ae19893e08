// A look at the settings in play: opens the development entry, waits for the walk, opens the
// settings, the save panel, saves into slot 1, then the explanation pages. Screenshots into OUT.
// node tests/browser/look_settings.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-settings';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame');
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
// The title button asks first; no keeps the game, yes goes to the title.
for (let i = 0; i < 6 && (await q(V + 'explain')).active; i++) await tap(V + 'explain');
await tap('MainGame/ingame/views/overlay/topbar/config');
await tap(V + 'config/panel/mainpage');
await snap('7-leave-question');
await tap('MainGame/cloud/warning/no');
await snap('8-kept');
await tap(V + 'config/panel/mainpage');
await tap('MainGame/cloud/warning/yes');
await page.waitForTimeout(1500);
await snap('9-title');
await browser.close();
server.close();
