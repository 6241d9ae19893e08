// A person's look at the start of the game: the boot's start-up page, the title, the language
// window (switching to the other language and back), then a direct new game through the loading
// page to the first morning. Screenshots in OUT_DIR; DESKTOP=1 looks at a desktop window.
// node tests/browser/look_title.mjs OUT_DIR [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-title';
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
};
// The switching overlay comes up, then goes when every label has its new text.
const switched = async () => {
  const O = 'MainGame/mainpage/title/language/overlay';
  await until(O);
  await page.waitForFunction((x) => !window.eighteen.query(x).active, O, {timeout: 30000});
};
let shot = 0;
const snap = (name) => page.screenshot({path: join(out, `${String(shot++).padStart(2, '0')}-${name}.png`)});
try {
  await page.goto(server.url);
  await until('MainGame/mainpage/startup');
  await page.waitForTimeout(1500);
  await snap('startup');
  const T = 'MainGame/mainpage/title';
  await until(T);
  await page.waitForTimeout(800);
  await snap('title');
  const other = locale.startsWith('ja') ? 'korean' : 'japanese';
  const mine = locale.startsWith('ja') ? 'japanese' : 'korean';
  await tap(`${T}/language/current`);
  await until(`${T}/language/select`);
  await snap('language-window');
  await tap(`${T}/language/select/${other}`);
  await switched();
  await page.waitForTimeout(500);
  await snap('title-' + other);
  await tap(`${T}/language/current`);
  await until(`${T}/language/select`);
  await tap(`${T}/language/select/${mine}`);
  await switched();
  await tap(`${T}/buttons/fastnew`);
  await until('MainGame/mainpage/loading');
  await page.waitForTimeout(600);
  await snap('loading');
  await until('MainGame/ingame', 60000);
  await page.waitForFunction(() => !window.eighteen.query('MainGame/mainpage/loading').active, null,
                             {timeout: 60000});
  await page.waitForTimeout(1500);
  await snap('first-morning');
} finally {
  await browser.close();
  server.close();
}
