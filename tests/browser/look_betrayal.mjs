// A look at the café's betrayal scene and its cut-in: a direct new game with the café owner's
// footage already in hand (`&evidence=cctv`), walked with the skip held to the first weekend,
// spent out alone; on the street the scene waits at the café table (screenshot), a tap opens the
// cut-in with the photo and rush buttons (screenshot), and the photo is taken (screenshot of the
// thought that follows). Nothing else is pressed but the skip, the info messages and the weekend
// choice. No console error may show.
// node tests/browser/look_betrayal.mjs OUT [ko-KR|ja-JP] [seconds]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, passEvidenceBox, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-betrayal';
const locale = process.argv[3] || 'ko-KR';
const seconds = Number(process.argv[4] || 600);
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
await page.goto(server.url + '?dev=newgame&evidence=cctv');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const game = (k) => page.evaluate((x) => window.eighteen.game(x), k);
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.found || !n.active || !n.screen) return false;
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  return true;
};
const inView = async (p) => {
  const n = await q(p);
  if (!n || !n.active || !n.screen) return false;
  const x = n.screen.x + n.screen.w / 2;
  return x > 844 * 0.3 && x < 844 * 0.7;
};
const snap = async (name) => {
  await page.waitForTimeout(500);
  await page.screenshot({path: join(out, `${name}-${locale}.png`)});
  console.log(name);
};
const scene = 'MainGame/ingame/places/street/b_cafe';
const cutin = 'MainGame/ingame/views/views/cutin';
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
const start = Date.now();
let seen = false;
await page.waitForTimeout(4000);
while (Date.now() - start < seconds * 1000) {
  await tap('MainGame/ingame/views/views/infomessage');
  await passEvidenceBox(page);
  if ((await q('MainGame/ingame/views/views/selectdate')).active)
    await tap('MainGame/ingame/views/views/selectdate/panel/alone/1');
  const n = await q(scene);
  if (n && n.active && n.screen) {
    if (await inView(scene)) { seen = true; break; }
    await page.waitForTimeout(150);
    continue;  // on screen somewhere: walk, do not skip
  }
  const s = await q(skip);
  if (s && s.active && s.screen) {
    const x = s.screen.x + s.screen.w / 2, y = s.screen.y + s.screen.h / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.waitForTimeout(700);
    await page.mouse.up();
  }
  await page.mouse.click(422, 60);
  await page.waitForTimeout(400);
}
if (!seen) {
  console.log('the café scene was not seen');
} else {
  await snap('street-cafe-scene');
  console.log(JSON.stringify(await game('betrayal')));
  await tap(scene);
  await page.waitForTimeout(800);
  await snap('cutin');
  console.log(JSON.stringify(await game('popups')));
  await tap(cutin + '/photo');
  await page.waitForTimeout(800);
  await snap('after-photo');
  console.log(JSON.stringify(await game('popups')));
}
if (errors.length) console.log('console errors:\n' + errors.join('\n'));
await browser.close();
server.close();
