// A look at the album and the ending conditions from the title: an ending's window, a purchase
// with too few crystals (the notice in the window), the hint's purchase, then the conditions page.
// Screenshots into OUT.
// node tests/browser/look_album.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-album';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const until = (p, timeout = 30000) => page.waitForFunction((x) => {
  const n = window.eighteen && window.eighteen.query && window.eighteen.ready && window.eighteen.query(x);
  return n && n.active;
}, p, {timeout});
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.active || !n.screen) throw new Error('not on screen: ' + p);
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  await page.waitForTimeout(700);
};
let shot = 0;
const snap = (name) => page.screenshot({path: join(out, `${String(shot++).padStart(2, '0')}-${name}.png`)});
try {
  await page.goto(server.url);
  const T = 'MainGame/mainpage/title';
  await until(T, 60000);
  await page.waitForTimeout(1500);
  // The day's crystals, when offered, are taken first.
  const daily = await q('MainGame/mainpage/onedaycrystal');
  if (daily && daily.active) { await tap('MainGame/mainpage/onedaycrystal'); await page.waitForTimeout(2500); }
  await snap('title');
  await tap(`${T}/buttons/album`);
  await snap('album');
  const A = 'MainGame/endings/album';
  await tap(`${A}/normal/용서`);
  await snap('window');
  await tap(`${A}/select/ending`);
  await snap('ending-short-of-crystals');
  await tap(`${A}/select/hint`);
  await snap('hint-buy');
  await tap(`${A}/select/close`);
  await tap(`${A}/frame/close`).catch(() => {});
  await page.waitForTimeout(500);
  await tap(`${T}/buttons/conditions`).catch((e) => console.log(String(e)));
  await page.waitForTimeout(700);
  await snap('conditions');
} finally {
  await browser.close();
  server.close();
}
