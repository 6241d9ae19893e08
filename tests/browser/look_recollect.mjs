// A look at the recollections on the first morning of a direct new game
// (?dev=newgame): the things in the morning living room, then the popup of the first line
// written on one of them, rising and once up, and the thought after it closes.
// node tests/browser/look_recollect.mjs OUT [ko-KR|ja-JP]
// Prints a line per shot and "missed: …" for what did not come.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, pageHelpers, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-recollect';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
const errors = [];
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
await page.goto(server.url + '?dev=newgame');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const {q, game, waitFor} = pageHelpers(page);

const ROOM = 'MainGame/ingame/places/morningliving/';
const POPUP = 'MainGame/ingame/views/views/recollectpopup';
const missed = [];
let shot = 0;
const snap = async (name) => {
  const file = `${String(shot++).padStart(2, '0')}-${name}.png`;
  await page.screenshot({path: join(out, file)});
  console.log(file);
};
const idle = () => waitFor(async () => {
  const queue = await game('queue');
  return queue && queue.current === null && queue.queued === 0;
}, 20000);

if (!(await waitFor(async () => (await q(ROOM + 'recollect'))?.active === true, 60000)))
  missed.push('the morning living room');
await idle();
await page.waitForTimeout(1500);
await snap('room');
// The first thing well on screen once the player walks in (the queue idle: a press then writes).
let tapped = null;
const onScreen = async () => {
  const vw = page.viewportSize();
  for (const key of ['mug', 'stub', 'picture', 'umbrella']) {
    const n = await q(ROOM + 'recollect/' + key);
    if (!n || !n.active || !n.screen) continue;
    const x = n.screen.x + n.screen.w / 2, y = n.screen.y + n.screen.h / 2;
    if (x < vw.width * 0.15 || x > vw.width * 0.85 || y < 60 || y > vw.height - 20) continue;
    const queue = await game('queue');
    if (!queue || queue.current !== null) continue;
    return {key, x, y};
  }
  return null;
};
let target = null;
await waitFor(async () => (target = await onScreen()) !== null, 60000);
if (target) {
  await page.touchscreen.tap(target.x, target.y);
  tapped = target.key;
}
if (!tapped) missed.push('a recollection on screen');
await page.waitForTimeout(400);
await snap('popup-rising');
await page.waitForTimeout(2500);
await snap('popup-up');
const state = await game('recollections');
console.log(JSON.stringify(state && state.popup));
const close = await q(POPUP + '/panel/close');
if (close && close.active && close.screen) {
  await page.touchscreen.tap(close.screen.x + close.screen.w / 2, close.screen.y + close.screen.h / 2);
  await page.waitForTimeout(1200);
  await snap('after-close');
} else {
  missed.push('the close button');
}
if (errors.length) console.log('console errors: ' + errors.join(' | '));
if (missed.length) console.log('missed: ' + missed.join(', '));
await browser.close();
await server.close();
