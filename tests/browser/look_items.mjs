// A look at everything the items, the people and the betrayal scenes put on screen, on a phone
// held in landscape (844 × 390), in three development games played side by side:
//   shop   ?dev=newgame&devtools=1&allwritten=1: the fortune teller's sign on the morning walk,
//          the shop (as it opens, a ware the money covers, one it does not, the line after a
//          purchase, the bought ware sold), the install flight, every item's icon, the doll's
//          revenge question (every recollection counted as written) and, answered "no", the
//          voodoo doll stabbed; the pay envelopes from the developer panel; the partner's figure
//          at home that evening, telling the doll's curse;
//   street ?dev=newgame&devtools=1, the coffee given: the evening walk, the skip held between
//          stops: the merchants' and the café owner's signs, an offer and its answer, the café
//          owner's CCTV bubble;
//   cutin  ?dev=newgame&evidence=cctv, the skip held between stops to the first weekend spent
//          alone: the café scene, its cut-in, the thought after the photo.
// node tests/browser/look_items.mjs OUT [ko-KR|ja-JP] [seconds per walk]
// Prints a line per shot, "missed: …" for what did not come and any console error; exits 1 on a
// console error.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, passEvidenceBox, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-items';
const locale = process.argv[3] || 'ko-KR';
const seconds = Number(process.argv[4] || 420);
mkdirSync(out, {recursive: true});
const server = await serveSite();

const V = 'MainGame/ingame/views/views/';
const O = 'MainGame/ingame/views/overlay/';
const W = 'MainGame/ingame/places/inwork/';
const M = 'MainGame/minigames/';
const SKIP = O + 'topbar/speed/skip';
const missed = [];
const errors = [];

// One development game in its own phone, with the helpers the plays share.
async function play(name, query) {
  const {browser, page} = await openPhone(locale);
  page.on('pageerror', (e) => errors.push(`${name}: ${e}`));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`${name}: ${m.text()}`); });
  await page.goto(server.url + '?dev=newgame' + query);
  await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
  let shot = 0;
  const g = {
    browser, page,
    q: (p) => page.evaluate((x) => window.eighteen.query(x), p),
    game: (k) => page.evaluate((x) => window.eighteen.game(x), k),
    dev: (c) => page.evaluate((x) => window.Module.ccall('eighteen_dev_popups', null, ['string'], [x]), c),
    wait: (ms) => page.waitForTimeout(ms),
    miss: (what) => missed.push(`${name}: ${what}`),
  };
  g.shown = async (p) => (await g.q(p)).active === true;
  // The centre of an active node on the page, or null.
  g.centre = async (p) => {
    const n = await g.q(p);
    return n && n.active && n.screen ? [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2] : null;
  };
  // Its centre when it stands inside the screen's width (a margin each side), else null.
  g.inView = async (p, margin = 40) => {
    const c = await g.centre(p);
    return c && c[0] > margin && c[0] < 844 - margin && c[1] > 0 && c[1] < 390 ? c : null;
  };
  g.waitFor = async (test, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      const v = await test();
      if (v) return v;
      await page.waitForTimeout(80);
    }
    return null;
  };
  g.tap = async (p, pause = 400) => {
    const c = await g.centre(p);
    if (!c) {
      g.miss('tap ' + p);
      return false;
    }
    await page.touchscreen.tap(c[0], c[1]);
    await page.waitForTimeout(pause);
    return true;
  };
  g.snap = async (what) => {
    const file = `${name}-${String(shot++).padStart(2, '0')}-${what}-${locale}.png`;
    await page.screenshot({path: join(out, file)});
    console.log(file);
  };
  g.idle = () => g.waitFor(async () => {
    const queue = await g.game('queue');
    return queue && queue.current === null && queue.queued === 0;
  }, 15000);
  g.holding = async () => {
    const queue = await g.game('queue');
    return queue && queue.waiting ? queue.current : null;
  };
  // A talk bubble or a thought in the way is read out and pressed away.
  g.clearBubbles = async () => {
    for (let i = 0; i < 6 && (await g.holding()); i++) {
      await page.waitForTimeout(1200);
      if (await passEvidenceBox(page)) continue;  // a find's box first
      const node = (await g.holding()) === 'Thinking' ? O + 'think' : O + 'bubbletalk';
      const c = await g.centre(node);
      if (c) await page.touchscreen.tap(c[0], c[1]);
      await page.waitForTimeout(300);
    }
  };
  // One step of the walk: the info messages and the weekend's choice answered, the skip held a
  // moment unless `stay` says something worth seeing is near.
  g.walk = async (stay) => {
    const info = await g.centre(V + 'infomessage');
    if (info) await page.touchscreen.tap(info[0], info[1]);
    await passEvidenceBox(page);
    if (await g.shown(V + 'selectdate')) {
      const alone = await g.centre(V + 'selectdate/panel/alone/1');
      if (alone) await page.touchscreen.tap(alone[0], alone[1]);
    }
    if (await stay()) return page.waitForTimeout(150);
    const s = await g.centre(SKIP);
    if (s) {
      await page.mouse.move(s[0], s[1]);
      await page.mouse.down();
      await page.waitForTimeout(700);
      await page.mouse.up();
    }
    await page.mouse.click(422, 60);
    await page.waitForTimeout(400);
  };
  // Walks until `test` gives something, within the walk's seconds.
  g.walkTo = async (test, stay) => {
    const end = Date.now() + seconds * 1000;
    while (Date.now() < end) {
      const v = await test();
      if (v) return v;
      await g.walk(stay);
    }
    return null;
  };
  return g;
}

// The morning: the fortune teller's sign, the shop and its icons, the minigames.
async function shopPlay() {
  const g = await play('shop', '&devtools=1&allwritten=1');
  const SHOP = V + 'fortuneteller/';
  if (await g.waitFor(() => g.inView(W + 'fortuneteller', 120), 40000)) {
    await g.wait(800);
    await g.snap('sign-fortuneteller');
  } else g.miss('the fortune teller on the morning walk');
  const openShop = async (what) => {
    await g.idle();
    await g.dev('shop');
    if (!(await g.waitFor(() => g.shown(SHOP + 'back'), 3000))) return g.miss(what);
    await g.wait(300);
  };
  await g.wait(1500);
  await g.idle();
  await g.dev('money 6000');
  await openShop('shop');
  await g.snap('shop-open');
  await g.tap(SHOP + 'goodpotion');
  await g.snap('shop-affordable');
  await g.tap(SHOP + 'voodoodoll');
  await g.snap('shop-short');
  await g.tap(SHOP + 'goodpotion');
  await g.tap(SHOP + 'buy/ig2_buy', 900);
  await g.snap('shop-bought');
  await g.clearBubbles();
  await openShop('shop again');
  await g.snap('shop-owned');
  await g.tap(SHOP + 'close');

  for (const item of ['badpotion', 'voodoodoll', 'recorder']) await g.dev('buy ' + item);
  await g.idle();
  await g.dev('install tbag');
  if (await g.waitFor(() => g.shown(V + 'iteminstall/tracker'), 3000)) {
    await g.wait(250);
    await g.snap('install-flight');
  } else g.miss('install flight');
  await g.waitFor(async () => !(await g.shown(V + 'iteminstall')), 4000);
  await g.clearBubbles();
  await g.wait(300);
  await g.snap('icons');

  await g.idle();
  await g.tap(O + 'topbar/items/voodoodoll', 600);
  if (await g.waitFor(() => g.shown(V + 'revenge'), 3000)) await g.snap('revenge');
  else g.miss('revenge');
  // "No" hands the anger to the doll: opened, then three stabs about its chest.
  if (await g.shown(V + 'revenge')) await g.tap(V + 'revenge/no', 700);
  if (await g.waitFor(() => g.shown(M + 'voodoo'), 3000)) await g.snap('doll-open');
  else g.miss('the doll after the revenge question');
  const doll = await g.q(M + 'voodoo/doll');
  if (doll && doll.active && doll.screen) {
    const {x, y, w, h} = doll.screen;
    for (const [fx, fy] of [[0.45, 0.55], [0.6, 0.4], [0.35, 0.3]]) {
      await g.page.touchscreen.tap(x + w * fx, y + h * fy);
      await g.wait(250);
    }
    await g.snap('doll-stabbed');
  } else g.miss('doll');
  await g.tap(M + 'voodoo/close', 600);
  await g.clearBubbles();

  // The pay envelopes from the developer panel: running, then the middle one taken.
  await g.idle();
  await g.waitFor(async () => (await g.tap(O + 'topbar/config', 300)) && g.shown(V + 'config'), 15000);
  await g.wait(400);
  await g.tap(V + 'config/panel/minigame', 700);
  await g.tap(V + 'minigamemenu/panel/salary', 500);
  if (await g.shown(M + 'salary')) await g.snap('salary-running');
  else g.miss('salary');
  await g.tap(M + 'salary/1', 900);
  await g.snap('salary-taken');
  await g.waitFor(async () => !(await g.shown(M + 'salary')), 4000);
  await g.wait(400);
  if (await g.shown(V + 'minigamemenu')) await g.tap(V + 'minigamemenu/panel/close', 500);
  await g.clearBubbles();

  // The doll's curse, told by the partner's figure the first evening at home.
  const figure = 'MainGame/ingame/places/eveningliving/partner';
  const home = await g.walkTo(() => g.inView(figure, 120),
                              async () => (await g.centre(figure)) !== null);
  if (home) {
    await g.wait(900);
    await g.snap('voodoo-line');
    console.log('dummies: ' + JSON.stringify(await g.game('dummies')));
  } else g.miss('the partner at home in the evening');
  await g.browser.close();
}

// The evening walk past the people, the coffee in hand so that the café owner offers her footage.
async function streetPlay() {
  const g = await play('street', '&devtools=1');
  await g.wait(1000);
  // The third cup bought earns her offer.
  for (let i = 0; i < 3; i++) await g.dev('buy coffee');
  const people = ['r_mer', 't_mer', 'cafeowner'];
  const near = async () => {
    for (const p of people) if (await g.inView(W + p, -300)) return true;
    return false;
  };
  const merchant = await g.walkTo(async () => {
    for (const p of ['r_mer', 't_mer']) if (await g.inView(W + p, 120)) return p;
    return null;
  }, near);
  if (!merchant) return g.miss('no merchant came on screen'), g.browser.close();
  await g.wait(400);
  await g.snap('signs-' + merchant);
  const at = await g.centre(W + merchant);
  if (at) await g.page.touchscreen.tap(at[0], at[1] + 20);
  const yes = await g.waitFor(() => g.centre('@s_ui_item_yes'), 3000);
  await g.wait(400);
  await g.snap('offer');
  if (yes) {
    await g.page.touchscreen.tap(yes[0], yes[1]);
    await g.wait(1500);
    await g.snap('answer');
    await g.clearBubbles();
  } else g.miss('the item bubble');
  if (await g.walkTo(() => g.inView(W + 'cafeowner', 200), near)) {
    await g.wait(600);
    await g.snap('cctv');
    const q = await g.q(W + 'cafeowner');
    if (!q.active) g.miss('the café owner');
  } else g.miss('the café owner on the evening walk');
  await g.browser.close();
}

// The first weekend alone, the footage in hand: the café scene and its cut-in.
async function cutinPlay() {
  const g = await play('cutin', '&evidence=cctv');
  const scene = 'MainGame/ingame/places/street/b_cafe';
  const cutin = V + 'cutin';
  await g.wait(4000);
  const seen = await g.walkTo(() => g.inView(scene, 844 * 0.3),
                              async () => (await g.centre(scene)) !== null);
  if (!seen) return g.miss('the café scene'), g.browser.close();
  await g.wait(500);
  await g.snap('street-cafe-scene');
  await g.tap(scene, 800);
  if (await g.shown(cutin)) await g.snap('cutin');
  else g.miss('the cut-in');
  await g.tap(cutin + '/photo', 800);
  await g.snap('after-photo');
  await g.browser.close();
}

await Promise.all([shopPlay(), streetPlay(), cutinPlay()].map((p) => p.catch((e) => {
  errors.push(String(e && e.stack || e));
})));
if (missed.length) console.log('missed: ' + missed.join(', '));
if (errors.length) console.log('console errors:\n' + errors.join('\n'));
server.close();
process.exit(errors.length ? 1 : 0);
