// A look at the lawyer: opens the development entry, waits for the evening walk to bring the
// lawyer's office on screen, presses it, and screenshots the greeting, the short hello, a cell
// asked about, the second page, a comment after the rewarded video and the goodbye.
// node tests/browser/look_lawyer.mjs OUT [ko-KR|ja-JP]
import {mkdirSync} from 'node:fs';
import {join} from 'node:path';

import {openPhone, pageHelpers, serveSite} from './site_server.mjs';

const out = process.argv[2] || 'look-lawyer';
const locale = process.argv[3] || 'ko-KR';
mkdirSync(out, {recursive: true});
const server = await serveSite();
const {browser, page} = await openPhone(locale);
await page.goto(server.url + '?dev=newgame');
await page.waitForFunction(() => window.eighteen && window.eighteen.ready, null, {timeout: 60000});
const {q, onScreen, waitFor} = pageHelpers(page, 150);
const V = 'MainGame/ingame/views/views/lawyer/';
const snap = (name) => page.screenshot({path: join(out, name + '.png')});
const tap = async (p, wait = 400) => {
  const at = await onScreen(p);
  if (!at) return console.log('not shown: ' + p), false;
  await page.mouse.click(at[0], at[1]);
  await page.waitForTimeout(wait);
  return true;
};

const office = await waitFor(() => onScreen('MainGame/ingame/places/inwork/lawyeroffice'), 200000);
if (!office) {
  console.log('the office never came on screen');
} else {
  await page.mouse.click(office[0], office[1]);
  if (!(await waitFor(() => onScreen(V + 'hello'), 8000))) console.log('the lawyer did not open');
  await page.waitForTimeout(1500);
  await snap('0-greeting');
  for (let i = 0; i < 12 && (await onScreen(V + 'hello')); ++i) await tap(V + 'hello', 300);
  await page.waitForTimeout(800);
  await snap('1-hello');
  await tap(V + 'pages/strip/0/0', 800);
  await snap('2-asked');
  const strip = await onScreen(V + 'pages/strip/0/12');
  if (strip) {
    await page.mouse.move(strip[0], strip[1]);
    await page.mouse.down();
    for (let i = 1; i <= 10; ++i) await page.mouse.move(strip[0] - 25 * i, strip[1]);
    await page.mouse.up();
    await page.waitForTimeout(600);
    await snap('3-page2');
    await tap(V + 'pages/strip/1/17', 800);
    if (await tap(V + 'nohire/reward', 500)) {
      await page.waitForTimeout(1000);
      await snap('4-video');
      await page.waitForTimeout(3500);
      await snap('5-comment');
    }
  }
  await tap(V + 'out/button', 300);
  await snap('6-goodbye');
}
await browser.close();
server.close();
