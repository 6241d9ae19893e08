// Turns the Japanese phrase model of the budoux package into a C++ table for
// engine/core/linebreak.cpp. Usage: node make_table.mjs OUT.inc
// The model is a set of feature -> score maps (a character or two or three around a boundary,
// at fixed offsets); a boundary is a phrase break when the scores of its features and the
// model's base score add up to more than zero.
import {createRequire} from 'node:module';
import {mkdirSync, writeFileSync, readFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node make_table.mjs OUT.inc');
  process.exit(2);
}
const root = join(here, 'node_modules', 'budoux');
let model, version;
try {
  const require = createRequire(import.meta.url);
  model = require(join(root, 'dist', 'data', 'models', 'ja.js')).model;
  version = JSON.parse(readFileSync(join(root, 'package.json'), 'utf8')).version;
} catch (e) {
  console.error('linebreak: the budoux package is missing (tools/setup/deps.sh installs it): ' + e.message);
  process.exit(1);
}

// The groups in the order linebreak.cpp numbers them, with the length of their keys.
const groups = [['UW1', 1], ['UW2', 1], ['UW3', 1], ['UW4', 1], ['UW5', 1], ['UW6', 1],
                ['BW1', 2], ['BW2', 2], ['BW3', 2],
                ['TW1', 3], ['TW2', 3], ['TW3', 3], ['TW4', 3]];
for (const name of Object.keys(model)) {
  if (!groups.some(([g]) => g === name)) {
    console.error('linebreak: the model has a feature group this table does not know: ' + name);
    process.exit(1);
  }
}

// Every score counts towards the base, as in the package's own parser.
let total = 0;
const rows = [];
groups.forEach(([name, length], index) => {
  for (const [key, score] of Object.entries(model[name] || {})) {
    total += score;
    const cps = [...key].map((c) => c.codePointAt(0));
    if (cps.length !== length) continue;  // a key that can never match a boundary
    while (cps.length < 3) cps.push(0);
    rows.push([index, ...cps, score]);
  }
});
rows.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2] || a[3] - b[3]);

const lines = [
  `// Made at build time by tools/linebreak/make_table.mjs from budoux ${version}'s Japanese model`,
  '// (Apache License 2.0). Do not edit; do not commit.',
  `constexpr long long kPhraseTotal = ${total};`,
  'constexpr PhraseFeature kPhraseFeatures[] = {',
  ...rows.map((r) => `    {${r[0]}, 0x${r[1].toString(16)}, 0x${r[2].toString(16)}, 0x${r[3].toString(16)}, ${r[4]}},`),
  '};',
  '',
];
mkdirSync(dirname(out), {recursive: true});
writeFileSync(out, lines.join('\n'));
