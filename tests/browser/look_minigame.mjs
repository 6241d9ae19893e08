// A look at the minigames through the developer panel: the settings' minigame button, the panel,
// the number lock typed from its own labels, a game let run out, and don't move held still,
// stirred and woken. The panel part of look_fight.mjs, which takes the screenshots.
// node tests/browser/look_minigame.mjs OUT [ko-KR|ja-JP]      (DESKTOP=1: a 1280 × 800 window)
process.env.PARTS = 'panel';
process.argv[2] = process.argv[2] || 'look-minigame';
await import('./look_fight.mjs');
