// A look at the top bar's item icons and the popups of play, in one page of the development entry
// with the developer switch and the "all written" testing switch on
// (?dev=newgame&devtools=1&allwritten=1). The page's testing aid `eighteen_dev_popups` sets the
// money, gives items, opens the shop and starts an install flight. Shots, in order: the shop as it
// opens, a ware the money covers, one it does not, the line after a purchase with its icon, the
// shop again with the bought ware sold, the install flight, every icon held (the tracker's
// installed marker), and the doll's icon asking for revenge.
// node tests/browser/look_popups.mjs OUT [ko-KR|ja-JP]      (DESKTOP=1: a 1280 × 800 window)
// Prints a line per shot and "missed: …" for what did not come.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, pageHelpers, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-popups';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame&devtools=1&allwritten=1');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const {q, game, waitFor} = pageHelpers(page, 50);

const V = 'MainGame/ingame/views/views/';
const SHOP = V + 'fortuneteller/';
const ICONS = 'MainGame/ingame/views/overlay/topbar/items/';
const missed = [];
let shot = 0;

const dev = (command) =>
  page.evaluate((c) => window.Module.ccall('eighteen_dev_popups', null, ['string'], [c]), command);
const shown = async (p) => (await q(p)).active === true;
const tap = async (p, pause = 400) => {
  const n = await q(p);
  if (!n || !n.active || !n.screen) {
    missed.push('tap ' + p);
    return false;
  }
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  await page.waitForTimeout(pause);
  return true;
};
const snap = async (name) => {
  const file = `${String(shot++).padStart(2, '0')}-${name}.png`;
  await page.screenshot({path: join(out, file)});
  console.log(file);
};
const idle = () => waitFor(async () => {
  const queue = await game('queue');
  return queue && queue.current === null && queue.queued === 0;
}, 15000);
// The step holding the queue now, or null.
const holding = async () => {
  const queue = await game('queue');
  return queue && queue.waiting ? queue.current : null;
};
const openShop = async (name) => {
  await idle();
  await dev('shop');
  if (!(await waitFor(() => shown(SHOP + 'back'), 3000))) return missed.push(name);
  await page.waitForTimeout(300);
};
// A talk bubble or a thought in the way is read out and pressed away.
const clearBubbles = async () => {
  for (let i = 0; i < 6 && (await holding()); i++) {
    await page.waitForTimeout(1200);
    const kind = await holding();
    const node = kind === 'Thinking' ? 'MainGame/ingame/views/overlay/think' :
                                       'MainGame/ingame/views/overlay/bubbletalk';
    if (!(await tap(node, 300))) missed.pop();
  }
};

// The first morning's opening walk done, the player has 6000.
await page.waitForTimeout(1500);
await idle();
await dev('money 6000');
await openShop('shop');
await snap('shop-open');
if (!(await game('topbar')).storeShortcut) missed.push('the store shortcut beside the shop');
await tap(SHOP + 'goodpotion');
await snap('shop-affordable');
await tap(SHOP + 'voodoodoll');
await snap('shop-short');
await tap(SHOP + 'goodpotion');
await tap(SHOP + 'buy/ig2_buy', 900);
await snap('bought-line-and-icon');
if ((await game('items')).goodpotion.icon !== 'on') missed.push('the good potion icon');
await clearBubbles();

await openShop('shop again');
await snap('shop-owned');
await tap(SHOP + 'close');

// Every item held; the tracker flies to its object at home.
for (const item of ['badpotion', 'voodoodoll', 'recorder']) await dev('buy ' + item);
await idle();
await dev('install tbag');
if (await waitFor(() => shown(V + 'iteminstall/tracker'), 3000)) {
  await page.waitForTimeout(250);
  await snap('install-flight');
} else {
  missed.push('install flight');
}
if (!(await waitFor(async () => !(await shown(V + 'iteminstall')), 4000))) missed.push('install end');
await clearBubbles();
await page.waitForTimeout(300);
await snap('icons');

// The doll's icon with every recollection counted as obtained: the revenge question.
await idle();
await tap(ICONS + 'voodoodoll', 600);
if (await waitFor(() => shown(V + 'revenge'), 3000)) await snap('revenge');
else missed.push('revenge');
console.log('popups: ' + JSON.stringify((await game('popups'))));

if (missed.length) console.log('missed: ' + missed.join(', '));
await browser.close();
server.close();
