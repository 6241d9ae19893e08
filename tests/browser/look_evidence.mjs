// A look at the evidence objects in the rooms: walks a direct new game with the skip held and
// lets go where they show, taking screenshots: the morning living room with the mailbox, the
// evening living room with the bin, the clothes ticket and the computer, the bedroom at night with
// the partner's lit phone (day 1), and from the top bar's week WEEK on (default 5: days 13 and 14)
// the evening living room with the charger, the kiss mark and the window's handprint. Nothing is pressed but the skip, the info
// messages and the weekend choice ("alone").
// [PROGRESS=1] node tests/browser/look_evidence.mjs OUT [ko-KR|ja-JP] [WEEK] [seconds]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, passEvidenceBox, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-evidence';
const locale = process.argv[3] || 'ko-KR';
const lateWeek = Number(process.argv[4] || 5);
const seconds = Number(process.argv[5] || 900);
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const q = (p) => page.evaluate((x) => window.eighteen.query(x), p);
const P = 'MainGame/ingame/places/';
const tap = async (p) => {
  const n = await q(p);
  if (!n || !n.found || !n.active || !n.screen) return false;
  await page.touchscreen.tap(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  return true;
};
// Whether a node shows well inside the screen (its centre in the middle three fifths).
const inView = async (p) => {
  const n = await q(p);
  if (!n || !n.active || !n.screen) return false;
  const x = n.screen.x + n.screen.w / 2;
  return x > 844 * 0.2 && x < 844 * 0.8;
};
// The top bar's week number (two weekdays and a weekend day each: days 1 and 2 are week 1, day 3
// its weekend, days 4 and 5 week 2 …).
const week = async () => {
  const n = await q('MainGame/ingame/views/overlay/topbar/info/texts/day');
  const m = n && n.text ? n.text.match(/\d+/) : null;
  return m ? Number(m[0]) : 0;
};
const taken = new Set();
const snap = async (name) => {
  taken.add(name);
  await page.waitForTimeout(400);
  await page.screenshot({path: join(out, `${name}-${locale}.png`)});
  console.log(`week ${await week()}: ${name}`);
};
// What to look at, in the order the days bring them: a name, when, and the node to centre.
const sights = [
  {name: 'morning-post', when: async (d) => d === 1, node: P + 'morningliving/post'},
  {name: 'evening-computer-bin', when: async (d) => d === 1, node: P + 'eveningliving/computer'},
  // The ticket hangs behind the house front: looked at once the player is inside.
  {name: 'evening-ticket', node: P + 'eveningliving/wticket',
   when: async (d) => d === 1 && !(await q(P + 'eveningliving/wallin')).active},
  {name: 'night-phone', when: async () => (await q(P + 'bed/phone/light')).active, node: P + 'bed/phone'},
  {name: 'late-handprint', when: async (d) => d >= lateWeek, node: P + 'eveningliving/handprint_r'},
  {name: 'late-skin-charger', when: async (d) => d >= lateWeek, node: P + 'eveningliving/skin'},
];
const skip = 'MainGame/ingame/views/overlay/topbar/speed/skip';
const start = Date.now();
let lastWeek = -1, lastProgress = Date.now(), progress = 0;
await page.waitForTimeout(4000);
while (Date.now() - start < seconds * 1000 && taken.size < sights.length) {
  await tap('MainGame/ingame/views/views/infomessage');
  await passEvidenceBox(page);
  if ((await q('MainGame/ingame/views/views/selectdate')).active)
    await tap('MainGame/ingame/views/views/selectdate/panel/1');
  const d = await week();
  if (d !== lastWeek) console.log(`week ${(lastWeek = d)}`);
  // PROGRESS=1: a screenshot every half minute, to see where a walk stands.
  if (process.env.PROGRESS === '1' && Date.now() - lastProgress > 30000) {
    lastProgress = Date.now();
    await page.screenshot({path: join(out, `progress-${String(progress++).padStart(2, '0')}.png`)});
  }
  let near = false;
  for (const s of sights) {
    if (taken.has(s.name) || !(await s.when(d))) continue;
    const n = await q(s.node);
    if (!n || !n.active || !n.screen) continue;
    near = true;  // on screen somewhere: walk, do not skip
    if (await inView(s.node)) await snap(s.name);
  }
  const n = near ? null : await q(skip);
  if (n && n.active && n.screen) {
    const x = n.screen.x + n.screen.w / 2, y = n.screen.y + n.screen.h / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.waitForTimeout(700);
    await page.mouse.up();
  }
  // A tap high on the wall, clear of every touchable, moves talks and thoughts on.
  await page.mouse.click(422, 60);
  await page.waitForTimeout(near ? 150 : 400);
}
for (const s of sights) if (!taken.has(s.name)) console.log('not seen: ' + s.name);
await browser.close();
server.close();
