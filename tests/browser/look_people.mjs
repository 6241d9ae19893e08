// A look at the people at work: opens the development entry, screenshots the fortune teller's
// sign on the morning walk, then on the evening walk the merchant who opened, his offer in the
// item bubble (pressed when he is on screen) and his answer after "yes", and the café owner.
// node tests/browser/look_people.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, pageHelpers, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-people';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const {q, onScreen, waitFor} = pageHelpers(page, 150);
const W = 'MainGame/ingame/places/inwork/';
const snap = (name) => page.screenshot({path: join(out, name + '.png')});

if (await waitFor(() => onScreen(W + 'fortuneteller'), 40000)) {
  await page.waitForTimeout(800);
  await snap('0-fortuneteller');
} else console.log('the fortune teller never came on screen');

const merchant = await waitFor(async () => {
  for (const name of ['r_mer', 't_mer']) if (await onScreen(W + name)) return name;
  return null;
}, 120000);
if (!merchant) {
  console.log('no merchant came on screen');
} else {
  await page.waitForTimeout(300);
  await snap('1-' + merchant);
  const at = await onScreen(W + merchant);
  if (at) await page.touchscreen.tap(at[0], at[1] + 20);
  const yes = await waitFor(() => onScreen('@s_ui_item_yes'), 3000);
  await page.waitForTimeout(400);
  await snap('2-offer');
  if (yes) {
    await page.touchscreen.tap(yes[0], yes[1]);
    await page.waitForTimeout(1500);
    await snap('3-answer');
  } else console.log('the item bubble did not open');
}
if (await waitFor(() => onScreen(W + 'cafeowner'), 30000)) {
  await page.waitForTimeout(600);
  await snap('4-cafeowner');
}
await browser.close();
server.close();
