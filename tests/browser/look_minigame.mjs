// A look at the minigames through the developer panel: opens the development entry with the
// developer switch (?dev=newgame&devtools=1), the settings and their "minigames" button, the
// panel, the number lock typed from its own code labels, then "don't move" held still, stirred
// and woken by synthetic `devicemotion` events, and held with the pointer where the page has no
// motion (DESKTOP=1). Screenshots into OUT.
// node tests/browser/look_minigame.mjs OUT [ko-KR|ja-JP]      (DESKTOP=1: a 1280 × 800 window)
import {mkdirSync} from 'node:fs';

import {openPhone, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-minigame';
const locale = process.argv[3] || 'ko-KR';
const desktop = process.env.DESKTOP === '1';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame&devtools=1');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const centre = async (p) => {
  const n = await q(p);
  return n && n.active && n.screen ? [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2] :
                                     null;
};
const tap = async (p, pause = 400) => {
  const c = await centre(p);
  if (!c) return console.log('not shown: ' + p), false;
  await page.mouse.click(c[0], c[1]);
  await page.waitForTimeout(pause);
  return true;
};
let shot = 0;
const snap = (name) =>
  page.screenshot({path: `${out}/${String(shot++).padStart(2, '0')}-${name}.png`});
// A tilt in g on the device's axes, as the browser reports it (m/s², pointing away from gravity).
const motion = (x, y) => page.evaluate(([ax, ay]) => {
  window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
    accelerationIncludingGravity: {x: -ax * 9.81, y: -ay * 9.81, z: 9.81},
    acceleration: {x: 0, y: 0, z: 0}, rotationRate: {alpha: 0, beta: 0, gamma: 0}, interval: 16}));
}, [x, y]);
const hold = async (x, y, ms) => {
  for (let t = 0; t < ms; t += 50) {
    await motion(x, y);
    await page.waitForTimeout(50);
  }
};

const V = 'MainGame/ingame/views/views/';
const M = 'MainGame/minigames/';
await page.waitForTimeout(9000);
await tap('MainGame/ingame/views/overlay/topbar/config', 700);
await snap('settings-with-minigames');
await tap(V + 'config/panel/minigame', 700);
await snap('minigame-panel');

// The number lock: read the code off the note, type it on the shuffled keys.
await tap(V + 'minigamemenu/panel/number', 600);
await snap('number-lock');
const code = [];
for (let i = 0; i < 4; i++) code.push((await q(M + `numberlock/code/c${i}`)).text);
console.log('code ' + code.join(''));
for (let i = 0; i < 3; i++) await tap(M + 'numberlock/keys/' + code[i], 150);
await snap('number-lock-three-typed');
await tap(M + 'numberlock/keys/' + code[3], 150);
await snap('number-lock-opened');
await page.waitForTimeout(2600);
// A second game, let run out.
await tap(V + 'minigamemenu/panel/number', 5600);
await snap('number-lock-lost');
await page.waitForTimeout(2600);

// Don't move: the sensor, held still, then a stir, then a wake.
if (!desktop) {
  await motion(0, 0);
  await tap(V + 'minigamemenu/panel/dontmove', 0);
  await hold(0, 0, 900);
  await snap('dontmove-calm');
  await hold(0.035, 0.03, 500);
  await snap('dontmove-stir');
  await hold(0.2, 0.1, 300);
  await snap('dontmove-woken');
  await page.waitForTimeout(1600);
} else {
  // The pointer is the phone: the mouse rests, then drifts half a unit, then a whole one.
  const at = await centre(M + 'dontmove/phone') || [640, 400];
  await page.mouse.move(640, 300);
  await tap(V + 'minigamemenu/panel/dontmove', 0);
  await page.mouse.move(640, 300);
  await page.waitForTimeout(900);
  await snap('dontmove-pointer-calm');
  const unit = (await q(M + "dontmove/timer/disc")).screen.w / 3;  // the pill is 3 units wide
  await page.mouse.move(640 + unit * 0.35, 300 - unit * 0.25);
  await page.waitForTimeout(500);
  await snap('dontmove-pointer-stir');
  await page.mouse.move(640 + unit * 0.8, 300 - unit * 0.5);
  await page.waitForTimeout(300);
  await snap('dontmove-pointer-woken');
  console.log('phone at ' + at + ', a unit is ' + unit.toFixed(1) + ' px');
  await page.waitForTimeout(1600);
}
await tap(V + 'minigamemenu/panel/close', 600);
await snap('back-to-play');
await browser.close();
server.close();
