// A look at the found-item box and the game-info view, in one page of the development entry with
// the developer switch on (?dev=newgame&devtools=1&evidence=ticket,receipt). The page's testing
// aid `eighteen_dev_popups` finds an item as a press does ("find pic3"). Shots, in order: the
// icon on its way to the top bar, the box, the top bar with its count and "new" marker, the
// game-info view as it opens, a found item selected with Ju speaking, and the statement tab.
// node tests/browser/look_gameinfo.mjs OUT [ko-KR|ja-JP]
// Prints a line per shot, "missed: …" for what did not come and the console's errors.
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, pageHelpers, passEvidenceBox, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-gameinfo';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
const errors = [];
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
await page.goto(server.url + '?dev=newgame&devtools=1&evidence=ticket,receipt');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const {q, game, waitFor} = pageHelpers(page, 50);

const V = 'MainGame/ingame/views/views/';
const GI = V + 'gameinfo/';
const missed = [];
let shot = 0;
const dev = (command) =>
  page.evaluate((c) => window.Module.ccall('eighteen_dev_popups', null, ['string'], [c]), command);
const snap = async (name) => {
  await page.screenshot({path: join(out, `${String(shot++).padStart(2, '0')}-${name}-${locale}.png`)});
  console.log(name);
};
const tap = async (path) => {
  const n = await q(path);
  if (!n || !n.active || !n.screen) return false;
  await page.mouse.click(n.screen.x + n.screen.w / 2, n.screen.y + n.screen.h / 2);
  await page.waitForTimeout(400);
  return true;
};
const idle = async () => {
  const queue = await game('queue');
  return queue && !queue.waiting && !queue.current;
};

try {
  // The first morning's opening out of the way.
  if (!(await waitFor(idle, 20000))) missed.push('an idle queue');
  await dev('find pic3');
  if (await waitFor(async () => (await game('evidenceBox')).flying, 3000)) {
    await page.waitForTimeout(120);
    await snap('box-flying');
  } else {
    missed.push('the flight');
  }
  if (await waitFor(async () => (await game('evidenceBox')).shown, 5000)) {
    await page.waitForTimeout(300);
    await snap('box');
    console.log('box: ' + JSON.stringify(await game('evidenceBox')));
    if (!(await passEvidenceBox(page))) missed.push('the box closed by a tap');
  } else {
    missed.push('the box');
  }
  // The thought after the box, then the top bar with its count and mark.
  for (let i = 0; i < 8 && !(await idle()); i++) {
    const c = await q('MainGame/ingame/views/overlay/think');
    if (c && c.active && c.screen) await page.mouse.click(c.screen.x + c.screen.w / 2, c.screen.y + c.screen.h / 2);
    await page.waitForTimeout(600);
  }
  const top = await game('topbar');
  console.log(`topbar: count ${top.count}, new ${top.new}`);
  if (!(await tap('MainGame/ingame/views/overlay/topbar/gameinfo'))) missed.push('the top bar button');
  if (await waitFor(async () => (await game('gameinfo')).shown, 3000)) {
    await snap('gameinfo');
    const keys = Object.keys((await game('gameinfo')).cells);
    const pic3 = keys.indexOf('pic3');
    await tap(GI + 'evidence/grid/' + pic3);
    await tap(GI + 'evidence/ju');
    await page.waitForTimeout(300);
    await snap('gameinfo-ju');
    const receipt = keys.indexOf('receipt');
    await tap(GI + 'evidence/grid/' + receipt);
    await snap('gameinfo-other');
    const g = await game('gameinfo');
    console.log(`gameinfo: selected ${g.selected}, ju ${JSON.stringify(g.ju)}, marks ${JSON.stringify(g.marks)}, hearts ${g.hearts}`);
    await tap(GI + 'menu/statement');
    await snap('gameinfo-statement');
    await tap(GI + 'menu/evidence');
    await tap(GI + 'close');
    if ((await game('gameinfo')).shown) missed.push('the view closed');
  } else {
    missed.push('the game-info view');
  }
} finally {
  if (missed.length) console.log('missed: ' + missed.join(', '));
  if (errors.length) console.log('console errors: ' + errors.join(' | '));
  await browser.close();
  server.close();
}
