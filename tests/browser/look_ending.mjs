// A look at an ending in the browser: from the title a direct new game, walked with the skip
// button held to the first weekend, where the story is ended; then the ending's panel, picture
// (enlarged once and back) and credits, touched through, back to the title. Screenshots into OUT.
// node tests/browser/look_ending.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';

import {openGame} from './site_server.mjs';

const out = process.argv[2] || 'look-ending';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const {server, browser, page, q, centre, tap, until, snap} = await openGame(locale, out);
await until('MainGame/mainpage/title', 40000);
await tap('MainGame/mainpage/title/buttons/fastnew');
await until('MainGame/1/3', 30000);
await page.waitForTimeout(3000);
// Hold the skip button until the weekend choice shows.
const select = 'MainGame/ingame/views/views/selectdate';
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
for (let i = 0; i < 120 && !(await q(select)).active; i++) {
  const c = await centre(skip);
  if (c) { await page.mouse.move(c[0], c[1]); await page.mouse.down(); }
  await page.waitForTimeout(1000);
  await page.mouse.up();
}
await snap('weekend');
await tap(select + '/panel/ending');
await snap('ask');
await tap(select + '/panel/ask/yes');
let enlarged = false;
for (let i = 0; i < 40; i++) {
  await page.waitForTimeout(1500);
  await snap('ending');
  // The picture once enlarged, then back.
  if (!enlarged && (await q('MainGame/endings/picture/view/up')).active) {
    enlarged = true;
    await tap('MainGame/endings/picture/view/up');
    await page.waitForTimeout(1500);
    await snap('picture-enlarged');
    await tap('MainGame/endings/picture/large/down');
    await page.waitForTimeout(800);
    await snap('picture-back');
    continue;
  }
  if ((await q('MainGame/mainpage/title')).active) break;
  await page.mouse.click(422, 195);
}
// The picture of the new ending, then the credits to their last screen, which says what leaves.
const P = 'MainGame/endings/picture';
if (await tap(P + '/view/close')) {
  await until(P + '/credits/leave', 90000);
  await page.waitForTimeout(1500);
  await snap('credits-last');
  await tap(P + '/credits/skip');
  await snap('title');
}
await browser.close();
server.close();
