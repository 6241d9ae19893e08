// The look at the evidence objects' fights and minigames, in three parts, each in a page of its
// own; screenshots into OUT, numbered in the order taken and named by part.
//  - fight (?dev=fight): the first morning's mailbox, pressed, then the day walked with the skip
//    held until the evening living room starts the mailbox's quarrel: the opening, the partner's
//    line typing, the choice words, a pick with its mark, the answer and the closing thought.
//  - panel (?dev=newgame&devtools=1): the settings' minigame button and the developer panel; the
//    number lock typed from its own labels (the code read off the note, each digit pressed where
//    the shuffle put its key), a game let run out; don't move held still, stirred and woken (with
//    the pointer where the browser asks the sensor's permission: the panel makes no wish).
//  - night (?dev=night, the first bedtime): the partner's lit phone, pressed twice in two pages.
//    On a phone, synthetic `devicemotion` readings stream from the page's start (as a sensor's
//    do): held still, the game is won; tilted, the partner wakes and the night's fight follows.
//    With DESKTOP=1 there is no sensor and the mouse is the phone: hovering still wins, a move
//    of about half a unit stirs, two units wake.
// [DESKTOP=1] [PARTS=fight,panel,night] node tests/browser/look_fight.mjs OUT [ko-KR|ja-JP]
// (DESKTOP=1: a 1280 × 800 window at one device pixel a CSS pixel; otherwise a phone held in
// landscape, 844 × 390.) Prints a line per shot and "missed: …" for what did not come.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, passEvidenceBox, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-fight';
const locale = process.argv[3] || 'ko-KR';
const desktop = process.env.DESKTOP === '1';
const parts = (process.env.PARTS || 'fight,panel,night').split(',');
mkdirSync(out, {recursive: true});
const server = await serveSite();

const V = 'MainGame/ingame/views/views/';
const F = V + 'fight';
const P = 'MainGame/ingame/places/';
const M = 'MainGame/minigames/';
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
const missed = [];
let shot = 0;

// A page of its own at `query`, booted, with the helpers the parts play it by.
async function open(query, part) {
  const {browser, page} = await openPhone(locale);
  if (!desktop) {
    // A phone's sensor: readings every 50 ms from the start, the tilt set by the script (in g on
    // the screen's axes; the browser reports m/s² pointing away from gravity).
    await page.addInitScript(() => {
      window.__tilt = [0, 0];
      setInterval(() => {
        const [x, y] = window.__tilt;
        window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
          accelerationIncludingGravity: {x: -x * 9.81, y: -y * 9.81, z: 9.81},
          acceleration: {x: 0, y: 0, z: 0}, rotationRate: {alpha: 0, beta: 0, gamma: 0},
          interval: 50}));
      }, 50);
    });
  }
  await page.goto(server.url + query);
  await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
  const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
  const game = (key) => page.evaluate((k) => window.eighteen.game(k), key);
  const shown = async (p) => (await q(p)).active === true;
  const centre = async (p) => {
    const n = await q(p);
    return n && n.active && n.screen ? [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2] :
                                       null;
  };
  // A press as the screen takes it: a finger on the phone, the mouse on the desktop.
  const press = async (x, y) => {
    if (desktop) await page.mouse.click(x, y);
    else await page.touchscreen.tap(x, y);
  };
  const tap = async (p, pause = 0) => {
    const c = await centre(p);
    if (!c) return false;
    await press(c[0], c[1]);
    if (pause) await page.waitForTimeout(pause);
    return true;
  };
  const waitFor = async (test, ms) => {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (await test()) return true;
      await page.waitForTimeout(50);
    }
    return false;
  };
  const snap = async (name) => {
    const file = `${String(shot++).padStart(2, '0')}-${part}-${name}.png`;
    await page.screenshot({path: join(out, file)});
    console.log(file);
  };
  const close = () => browser.close();
  return {page, q, game, shown, centre, press, tap, waitFor, snap, close};
}

// The fight view's phases, from its opening to the closing thought, with `prefix` on the names.
async function fightPhases(g, prefix) {
  const {page, shown, tap, waitFor, snap} = g;
  if (!(await waitFor(() => shown(F), 15000))) {
    missed.push(prefix + 'fight');
    return snap(prefix + 'no-fight');
  }
  await page.waitForTimeout(250);
  await snap(prefix + 'opening');
  if (await waitFor(() => shown(F + '/contents/partner/line'), 5000)) {
    await page.waitForTimeout(400);
    await snap(prefix + 'partner-line-typing');
  } else {
    missed.push(prefix + 'partner line');
  }
  if (await waitFor(() => shown(F + '/contents/select'), 8000)) {
    await page.waitForTimeout(200);
    await snap(prefix + 'choice');
  } else {
    missed.push(prefix + 'choice');
  }
  // Both words in the middle bubble, if the turn comes.
  if (await waitFor(() => shown(F + '/contents/select/1'), 2500)) await snap(prefix + 'choice-both');
  // A pick: the word showing now, then its mark and the answer.
  for (let round = 0; round < 2 && (await shown(F)); round++) {
    await waitFor(() => shown(F + '/contents/select/0') || shown(F + '/contents/select/2'), 8000);
    const picked = (await tap(F + '/contents/select/0/button')) ||
                   (await tap(F + '/contents/select/2/button'));
    if (!picked) missed.push(prefix + 'pick ' + round);
    await page.waitForTimeout(150);
    await snap(prefix + `pick-${round}` + (picked ? '' : '-missed'));
    await waitFor(() => shown(F + '/contents/player/line'), 3000);
    await page.waitForTimeout(600);
    await snap(prefix + `answer-${round}`);
    if (round === 0) await waitFor(() => shown(F + '/contents/select'), 12000);
  }
  // The closing line as the player's thought.
  await waitFor(async () => !(await shown(F)), 20000);
  if (await waitFor(() => shown('MainGame/ingame/views/overlay/think'), 5000)) {
    await page.waitForTimeout(1500);
    await snap(prefix + 'closing-thought');
  } else {
    missed.push(prefix + 'closing thought');
    await snap(prefix + 'after-fight');
  }
}

// ---- the mailbox and its fight --------------------------------------------------------------

async function fightPart() {
  const g = await open('?dev=fight', 'fight');
  const {page, q, shown, centre, tap, waitFor, snap} = g;
  // The first morning at its own pace until the mailbox is well in view, then pressed.
  const post = P + 'morningliving/post';
  const inView = async () => {
    const c = await centre(post);
    const width = page.viewportSize().width;
    return c && c[0] > width * 0.3 && c[0] < width * 0.7;
  };
  const near = async () => {
    await tap(V + 'infomessage');  // the opening's messages, moved on
    await passEvidenceBox(page);
    return inView();
  };
  if (await waitFor(near, 60000)) {
    await page.waitForTimeout(300);
    await snap('morning-post');
    await tap(post, 700);
    await snap('post-pressed');
    await page.waitForTimeout(1500);
    await snap('post-thought');
    console.log('mailbox shown after the press: ' + (await q(post)).active);
  } else {
    missed.push('the mailbox in view');
  }
  // The day with the skip held until the evening living room is on screen, then at its own pace
  // until the fight view opens (held, the fight would run at ten times its speed).
  const start = Date.now();
  while (!(await shown(F)) && Date.now() - start < 240000) {
    await tap(V + 'infomessage');
    await passEvidenceBox(page);
    const evening = await shown(P + 'eveningliving');
    const c = evening ? null : await centre(skip);
    if (c) {
      await page.mouse.move(c[0], c[1]);
      await page.mouse.down();
      for (let i = 0; i < 10 && !(await shown(F)); i++) await page.waitForTimeout(100);
      await page.mouse.up();
    } else if (!evening) {
      // A tap high on the wall, clear of every touchable, moves talks and thoughts on.
      await page.mouse.click(page.viewportSize().width / 2, 60);
      await page.waitForTimeout(300);
    } else {
      await page.waitForTimeout(30);
    }
  }
  await fightPhases(g, 'evening-');
  console.log('fight: ' + JSON.stringify(await g.game('fight')));
  await g.close();
}

// ---- the developer panel: the number lock and don't move ------------------------------------

// The number lock's keys carry their digits in their labels: the key showing `digit`.
async function keyFor(g, digit) {
  for (let k = 0; k < 10; k++) {
    const label = await g.q(M + `numberlock/keys/${k}/digit`);
    if (label.found && label.text === digit) return M + `numberlock/keys/${k}`;
  }
  return null;
}

async function typeCode(g) {
  const code = [];
  for (let i = 0; i < 4; i++) code.push((await g.q(M + `numberlock/code/c${i}`)).text);
  const keys = [];
  for (const d of code) keys.push(await keyFor(g, d));
  console.log('code ' + code.join('') + ' on keys ' + keys.map((k) => k && k.split('/').pop()).join(','));
  return keys;
}

async function panelPart() {
  const g = await open('?dev=newgame&devtools=1', 'panel');
  const {page, q, shown, tap, waitFor, snap} = g;
  // The settings open once the first morning's opening lets the top bar's button act.
  await waitFor(async () => (await tap('MainGame/ingame/views/overlay/topbar/config', 300)) &&
                            shown(V + 'config'), 30000);
  await page.waitForTimeout(400);
  await snap('settings-with-minigames');
  await tap(V + 'config/panel/minigame', 700);
  await snap('minigame-panel');

  await tap(V + 'minigamemenu/panel/number', 600);
  await snap('number-lock');
  const keys = await typeCode(g);
  for (let i = 0; i < 3; i++) if (!keys[i] || !(await tap(keys[i], 150))) missed.push('key ' + i);
  await snap('number-lock-three-typed');
  if (keys[3]) await tap(keys[3], 150);
  await snap('number-lock-opened');
  console.log('number: ' + JSON.stringify((await g.game('minigame')).number));
  await page.waitForTimeout(2600);
  // A second game, let run out.
  await tap(V + 'minigamemenu/panel/number', 5600);
  await snap('number-lock-lost');
  await page.waitForTimeout(2600);

  // Don't move: still, a stir, a wake. The panel's game makes no wish for the sensor, so where
  // the browser asks permission first (this Chromium does) it plays with the pointer too.
  const at = [page.viewportSize().width / 2, page.viewportSize().height * 0.4];
  const c = await g.centre(V + 'minigamemenu/panel/dontmove');
  await page.mouse.click(c[0], c[1]);
  await page.mouse.move(at[0], at[1]);
  const move = await mover(g, at);
  await page.waitForTimeout(900);
  await snap(`dontmove-${move.source}-calm`);
  await move.to(0.045, 0.035);
  await page.waitForTimeout(500);
  await snap(`dontmove-${move.source}-stir`);
  await move.to(0.2, 0.1);
  await page.waitForTimeout(300);
  await snap(`dontmove-${move.source}-woken`);
  await move.to(0, 0);
  console.log('dontmove: ' + JSON.stringify((await g.game('minigame')).dontmove));
  await page.waitForTimeout(1600);
  await tap(V + 'minigamemenu/panel/close', 600);
  await snap('back-to-play');
  await g.close();
}

// Pixels a world unit, from the engine's own pointer: ten pixels to the right and back.
async function unitPixels(g, at) {
  const {page} = g;
  const x0 = (await page.evaluate(() => window.eighteen.input())).world[0];
  await page.mouse.move(at[0] + 10, at[1]);
  const x1 = (await page.evaluate(() => window.eighteen.input())).world[0];
  await page.mouse.move(at[0], at[1]);
  return 10 / (x1 - x0);
}

// The don't-move game's input, by the source it plays with: `to(x, y)` tilts the phone by (x, y)
// g on the sensor, or moves the mouse as far as that tilt would count (ten units a g) from `at`.
async function mover(g, at) {
  const {page} = g;
  // Shown, and past "waiting" (a permission being answered, the first reading on its way).
  await g.waitFor(async () => {
    const d = (await g.game('minigame')).dontmove;
    return d.shown && d.source !== 'waiting';
  }, 3000);
  const source = (await g.game('minigame')).dontmove.source;
  if (source === 'sensor') {
    return {source, to: (x, y) => page.evaluate((t) => { window.__tilt = t; }, [x, y])};
  }
  const unit = await unitPixels(g, at);
  console.log(`don't move with the ${source}, ${unit.toFixed(1)} px a unit`);
  return {source, to: (x, y) => page.mouse.move(at[0] + x * 10 * unit, at[1] - y * 10 * unit)};
}

// ---- the night: the lit phone, won and woken --------------------------------------------------

async function nightPart(wake) {
  const g = await open('?dev=night', 'night');
  const {page, shown, centre, press, waitFor, snap} = g;
  const name = wake ? 'woken-' : 'won-';
  const phone = P + 'bed/phone';
  if (!(await waitFor(() => shown(phone + '/light'), 30000))) {
    missed.push('the lit phone');
    await snap(name + 'no-lit-phone');
    return g.close();
  }
  await page.waitForTimeout(600);
  if (!wake) await snap('phone-lit');
  const at = await centre(phone);
  await page.mouse.move(at[0], at[1]);  // where the mouse rests, on the desktop
  await press(at[0], at[1]);
  const dontmove = async () => (await g.game('minigame')).dontmove;
  if (!(await waitFor(async () => (await dontmove()).shown, 5000))) {
    missed.push(name + 'don\'t move');
    await snap(name + 'no-dontmove');
    return g.close();
  }
  if (!wake) await snap('phone-pressed');
  const move = await mover(g, at);
  await page.waitForTimeout(1200);
  await snap(name + move.source + '-still');
  if (!wake) {
    // Held still to the end: won, then whatever the find brings.
    await waitFor(async () => (await dontmove()).result !== null, 6000);
    await page.waitForTimeout(300);
    await snap('won-result');
    console.log('won: ' + JSON.stringify(await dontmove()));
    await waitFor(async () => !(await dontmove()).shown, 6000);
    await page.waitForTimeout(1200);
    await snap('won-after');
  } else {
    // A stir, then a move that wakes the partner; the night's fight follows.
    await move.to(0.045, 0.035);
    await page.waitForTimeout(400);
    await snap('woken-stir');
    await move.to(0.2, 0.1);
    await page.waitForTimeout(300);
    await snap('woken-wake');
    console.log('woken: ' + JSON.stringify(await dontmove()));
    await page.waitForTimeout(1200);
    await snap('woken-result');
    await move.to(0, 0);
    await fightPhases(g, 'night-');
    await page.waitForTimeout(1500);
    await snap('night-after-fight');
  }
  await g.close();
}

if (parts.includes('fight')) await fightPart();
if (parts.includes('panel')) await panelPart();
if (parts.includes('night')) {
  await nightPart(false);
  await nightPart(true);
}
if (missed.length) console.log('missed: ' + missed.join('; '));
server.close();
