// Rasterises the game's icon (the shapes of icon.svg) into PNG icons and favicon.ico.
// Usage: node make_icons.mjs OUT_DIR
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {deflateSync} from 'node:zlib';

const NIGHT = [0x2c, 0x35, 0x50], MUSTARD = [0xe2, 0xb4, 0x4b], ROSE = [0xe4, 0x6f, 0x86];

function inRoundRect(x, y, size, r) {
  const dx = Math.max(r - x, 0, x - (size - r)), dy = Math.max(r - y, 0, y - (size - r));
  return x >= 0 && y >= 0 && x <= size && y <= size && dx * dx + dy * dy <= r * r;
}
const inCircle = (x, y, cx, cy, r) => (x - cx) ** 2 + (y - cy) ** 2 <= r * r;

function inHeart(x, y) {
  // translate(220 320) rotate(45): back into the heart's own frame.
  const s = Math.SQRT1_2, px = x - 220, py = y - 320;
  const u = px * s + py * s, v = -px * s + py * s;
  return (Math.abs(u) <= 72 && Math.abs(v) <= 72) || inCircle(u, v, -72, 0, 72) ||
         inCircle(u, v, 0, -72, 72);
}

// Colour of one point of the 512 design, or null outside the icon.
function shade(x, y) {
  if (!inRoundRect(x, y, 512, 112)) return null;
  if (inHeart(x, y)) return ROSE;
  if (inCircle(x, y, 316, 190, 110) && !inCircle(x, y, 364, 150, 96)) return MUSTARD;
  return NIGHT;
}

function render(size) {
  const n = 4, rgba = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < n; sy++) {
        for (let sx = 0; sx < n; sx++) {
          const c = shade((px + (sx + 0.5) / n) * 512 / size, (py + (sy + 0.5) / n) * 512 / size);
          if (!c) continue;
          r += c[0], g += c[1], b += c[2], a += 1;
        }
      }
      const o = (py * size + px) * 4;
      if (a > 0) rgba[o] = r / a, rgba[o + 1] = g / a, rgba[o + 2] = b / a;
      rgba[o + 3] = Math.round(a / (n * n) * 255);
    }
  }
  return rgba;
}

const CRC = new Uint32Array(256).map((_, i) => {
  let c = i;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(size) {
  const rgba = render(size);
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8, ihdr[9] = 6;  // 8-bit RGBA
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw, {level: 9})),
                        chunk('IEND', Buffer.alloc(0))]);
}
// An .ico holding one PNG image.
function ico(image, size) {
  const head = Buffer.alloc(22);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(1, 4);
  head[6] = size, head[7] = size;
  head.writeUInt16LE(1, 10);
  head.writeUInt16LE(32, 12);
  head.writeUInt32LE(image.length, 14);
  head.writeUInt32LE(22, 18);
  return Buffer.concat([head, image]);
}

const out = process.argv[2];
if (!out) {
  console.error('usage: node make_icons.mjs OUT_DIR');
  process.exit(2);
}
mkdirSync(out, {recursive: true});
writeFileSync(join(out, 'icon-192.png'), png(192));
writeFileSync(join(out, 'icon-512.png'), png(512));
writeFileSync(join(out, 'favicon.ico'), ico(png(32), 32));
