// The web build served on 127.0.0.1 for the look scripts; paths outside the build are refused.
import {createReadStream, existsSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png'};

// Resolves to {url, close}.
export async function serveSite(site = resolve(here, '../../build/web-release/site')) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    let file = join(site, path);
    if (!file.startsWith(site)) return res.writeHead(403).end();
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, {'content-type': types[extname(file)] || 'application/octet-stream'});
    createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

// Chromium as a phone held in landscape (844 × 390, two device pixels a CSS pixel, touch) in the
// given locale, its page errors printed; with DESKTOP=1 in the environment, a desktop window of
// 1280 × 800 at one device pixel a CSS pixel (with a touch screen, so taps still work).
// Resolves to {browser, page}.
export async function openPhone(locale) {
  const {chromium} = await import('playwright-core');
  const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         args: ['--disable-gpu']});
  const desktop = process.env.DESKTOP === '1';
  const context = await browser.newContext({viewport: desktop ? {width: 1280, height: 800} :
                                                                {width: 844, height: 390},
                                            deviceScaleFactor: desktop ? 1 : 2, hasTouch: true,
                                            isMobile: !desktop, locale});
  const page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('console: ' + m.text()); });
  return {browser, page};
}
