// A look at a fight: opens the development entry with the mailbox's quarrel waiting ("?dev=fight"),
// walks the first day with the skip button held until the evening living room starts the fight,
// then takes a screenshot of each phase: the opening clash, the partner's line typing, the choice
// bubbles, a pick with its affection mark, and the closing thought.
// [DESKTOP=1] node tests/browser/look_fight.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-fight';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=fight');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const F = 'MainGame/ingame/views/views/fight';
const shown = async (p) => (await q(p)).active === true;
const centre = async (p) => {
  const n = await q(p);
  return n && n.active && n.screen ? [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2] :
                                     null;
};
const tap = async (p) => {
  const c = await centre(p);
  if (!c) return false;
  await page.touchscreen.tap(c[0], c[1]);
  return true;
};
let shot = 0;
const snap = (name) =>
  page.screenshot({path: join(out, `${String(shot++).padStart(2, '0')}-${name}.png`)});
const waitFor = async (test, ms) => {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await test()) return true;
    await page.waitForTimeout(50);
  }
  return false;
};

// The first day with the skip held until the evening living room is on screen, then at its own
// pace until the fight view opens (held, the fight would run at ten times its speed).
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
const start = Date.now();
await page.waitForTimeout(3000);
while (!(await shown(F)) && Date.now() - start < 240000) {
  await tap('MainGame/ingame/views/views/infomessage');
  const evening = await shown('MainGame/ingame/places/eveningliving');
  const c = evening ? null : await centre(skip);
  if (c) {
    await page.mouse.move(c[0], c[1]);
    await page.mouse.down();
    for (let i = 0; i < 10 && !(await shown(F)); i++) await page.waitForTimeout(100);
    await page.mouse.up();
  } else if (!evening) {
    await page.mouse.click(422, 200);
    await page.waitForTimeout(300);
  } else {
    await page.waitForTimeout(30);
  }
}
if (!(await shown(F))) {
  console.log('no fight came');
  await snap('no-fight');
  await browser.close();
  server.close();
  process.exit(1);
}
await page.waitForTimeout(250);
await snap('opening');
await waitFor(() => shown(F + '/contents/partner/line'), 5000);
await page.waitForTimeout(400);
await snap('partner-line-typing');
await waitFor(() => shown(F + '/contents/select'), 8000);
await page.waitForTimeout(200);
await snap('choice');
// Both words in the middle bubble, if the turn comes.
if (await waitFor(() => shown(F + '/contents/select/1'), 2500)) await snap('choice-both');
// A pick: the word showing now, then its mark.
for (let round = 0; round < 2; round++) {
  await waitFor(() => shown(F + '/contents/select/0') || shown(F + '/contents/select/2'), 8000);
  const picked = (await tap(F + '/contents/select/0/button')) ||
                 (await tap(F + '/contents/select/2/button'));
  await page.waitForTimeout(150);
  await snap(`pick-${round}` + (picked ? '' : '-missed'));
  await waitFor(() => shown(F + '/contents/player/line'), 3000);
  await page.waitForTimeout(600);
  await snap(`answer-${round}`);
  if (round === 0) await waitFor(() => shown(F + '/contents/select'), 12000);
}
// The closing line as the player's thought.
await waitFor(async () => !(await shown(F)), 20000);
await waitFor(() => shown('MainGame/ingame/views/overlay/think'), 5000);
await page.waitForTimeout(1500);
await snap('closing-thought');
console.log(JSON.stringify(await q(F)));
await browser.close();
server.close();
