// A look at the language switch in the browser: a story played to an ending in the device's
// language, then on the title the other language is picked, and the title, the ending
// conditions, the album's picture of the ending got and a saved game loaded in the new language
// are looked at (the loading page and the top bar frame by frame). Screenshots into OUT.
// node tests/browser/look_language.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';

import {openGame} from './site_server.mjs';

const out = process.argv[2] || 'look-language';
const locale = process.argv[3] || 'ko-KR';
const other = locale === 'ja-JP' ? 'korean' : 'japanese';
mkdirSync(out, {recursive: true});
const {server, browser, page, q, centre, tap, until, snap} = await openGame(locale, out);
const T = 'MainGame/mainpage/title';
const E = 'MainGame/endings';

// A story in the device's language: the first weekend, where it is ended.
await until(T, 40000);
await tap(`${T}/buttons/fastnew`);
await until('MainGame/1/3', 30000);
await page.waitForTimeout(3000);
const select = 'MainGame/ingame/views/views/selectdate';
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
for (let i = 0; i < 120 && !(await q(select)).active; i++) {
  const c = await centre(skip);
  if (c) { await page.mouse.move(c[0], c[1]); await page.mouse.down(); }
  await page.waitForTimeout(1000);
  await page.mouse.up();
}
await tap(select + '/panel/ending');
await tap(select + '/panel/ask/yes');
// Touched through the panel and the picture; the credits stay on their last card until the
// skip button is tapped.
for (let i = 0; i < 12; i++) {
  await page.waitForTimeout(1500);
  if (i === 3) await snap('ending');
  await page.mouse.click(422, 195);
}
for (let i = 0; i < 3; i++) {
  const s = (await q(`${E}/picture/credits/skip`)).screen;
  if (s) await page.mouse.click(s.x + s.w / 2, s.y + s.h / 2);
  await page.waitForTimeout(1500);
}
await until(T, 20000);
await page.waitForTimeout(1000);

// The other language, picked on the title.
await tap(`${T}/language/current`);
await tap(`${T}/language/select/${other}`);
await until(`${T}/language/overlay`, 30000, false);
await snap('title');
await tap(`${T}/buttons/conditions`);
await snap('conditions');
await tap(`${E}/conditions/close`);
await tap(`${T}/buttons/album`);
await snap('album');
const names = ['재결합', '모르는척', '용서', '의심의나날', '각방', '합의이혼', '빈손이혼', '이혼소송', '완전승소'];
for (const name of names) {
  if (!(await q(`${E}/album/normal/${name}/got`)).active) continue;
  await tap(`${E}/album/normal/${name}`);
  await tap(`${E}/album/select/ending`);
  await page.waitForTimeout(2500);
  await snap('picture');
  await tap(`${E}/picture/view/close`);
  await tap(`${E}/album/select/close`);
  break;
}
await tap(`${E}/album/frame/close`);

// The game saved on the way, loaded in the new language.
await tap(`${T}/buttons/load`);
await snap('load-panel');
await tap('MainGame/saveslots/load/0');
for (let i = 0; i < 8; i++) {
  await page.waitForTimeout(250);
  await snap('loading');
}
await until('MainGame/1/3', 30000);
for (let i = 0; i < 4; i++) {
  await page.waitForTimeout(2000);
  await snap('play');
}
await browser.close();
server.close();
