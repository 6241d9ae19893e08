// A look at the senior's pay envelopes and the voodoo doll through the developer panel
// (?dev=newgame&devtools=1, settings → minigames): the envelopes running, one taken with its
// reveal, the doll opened, stabbed three times with its scars and the figure flinching.
// node tests/browser/look_salary_doll.mjs OUT [ko-KR|ja-JP]
// Prints a line per shot, the dump's entries, and "missed: …" for what did not come.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, pageHelpers, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-salary-doll';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const V = 'MainGame/ingame/views/views/';
const M = 'MainGame/minigames/';
const missed = [];
const errors = [];
let shot = 0;

const {browser, page} = await openPhone(locale);
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
page.on('pageerror', (e) => errors.push(String(e)));
await page.goto(server.url + '?dev=newgame&devtools=1');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const {q, game, waitFor} = pageHelpers(page, 50);
const shown = async (p) => (await q(p)).active === true;
const centre = async (p) => {
  const n = await q(p);
  return n && n.active && n.screen ? [n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2] : null;
};
const tapAt = (x, y) => page.touchscreen.tap(x, y);
const tap = async (p, pause = 0) => {
  const c = await centre(p);
  if (!c) return false;
  await tapAt(c[0], c[1]);
  if (pause) await page.waitForTimeout(pause);
  return true;
};
const snap = async (name) => {
  const file = `${String(shot++).padStart(2, '0')}-${locale}-${name}.png`;
  await page.screenshot({path: join(out, file)});
  console.log(file);
};

await waitFor(async () => (await tap('MainGame/ingame/views/overlay/topbar/config', 300)) &&
                          shown(V + 'config'), 30000);
await page.waitForTimeout(400);
await tap(V + 'config/panel/minigame', 700);

// The envelopes: the clock running, then the middle one taken and its reveal.
await tap(V + 'minigamemenu/panel/salary', 500);
if (await shown(M + 'salary')) await snap('salary-running');
else missed.push('salary');
await tap(M + 'salary/1', 900);
await snap('salary-taken');
console.log('salary: ' + JSON.stringify((await game('minigame')).salary));
await waitFor(async () => !(await shown(M + 'salary')), 4000);
await page.waitForTimeout(400);

// The doll: opened, then three stabs about its chest, the last shot as the figure flinches.
await tap(V + 'minigamemenu/panel/voodoo', 500);
if (await shown(M + 'voodoo')) await snap('voodoo-open');
else missed.push('voodoo');
const doll = await q(M + 'voodoo/doll');
if (doll && doll.screen) {
  const {x, y, w, h} = doll.screen;
  for (const [fx, fy] of [[0.45, 0.55], [0.6, 0.4], [0.35, 0.3]]) {
    await tapAt(x + w * fx, y + h * fy);
    await page.waitForTimeout(250);
  }
  await page.waitForTimeout(50);
  await snap('voodoo-stabbed');
} else {
  missed.push('doll');
}
console.log('voodoo: ' + JSON.stringify((await game('minigame')).voodoo));
await tap(M + 'voodoo/close', 500);
if (await shown(M + 'voodoo')) missed.push('voodoo closed');
await snap('back-to-panel');

if (missed.length) console.log('missed: ' + missed.join(', '));
if (errors.length) console.log('console errors: ' + errors.join(' | '));
await browser.close();
await server.close();
