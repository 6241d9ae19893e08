// The C++ side's calls into the page (engine/web/web_js.h). Linked with --js-library: each
// function here becomes an import of the wasm module; the work is done by window.eighteen.
'use strict';

mergeInto(LibraryManager.library, {
  $EighteenGlue__deps: ['$FS'],
  $EighteenGlue: {
    // A blob: URL for a file of the preloaded package, made once per file.
    urls: {},
    // The folder of the package the engine reads its assets from.
    root: '/assets',
    assetUrl: function (path) {
      var full = EighteenGlue.root + '/' + path.replace(/^\/+/, '');
      if (EighteenGlue.urls[full]) return EighteenGlue.urls[full];
      var bytes;
      try {
        bytes = FS.readFile(full);
      } catch (e) {
        return null;
      }
      var url = URL.createObjectURL(new Blob([bytes], {type: EighteenGlue.mime(full)}));
      EighteenGlue.urls[full] = url;
      return url;
    },
    mime: function (path) {
      var ext = (path.match(/\.([a-z0-9]+)$/i) || ['', ''])[1].toLowerCase();
      return {svg: 'image/svg+xml', png: 'image/png', jpg: 'image/jpeg', webp: 'image/webp',
              woff2: 'font/woff2', woff: 'font/woff', otf: 'font/otf', ttf: 'font/ttf',
              ogg: 'audio/ogg', mp3: 'audio/mpeg', wav: 'audio/wav', m4a: 'audio/mp4'}[ext] ||
             'application/octet-stream';
    },
    // Every font file of the package, so that a registered font measures right from its first use.
    fontFiles: function (dir, out) {
      var names;
      try {
        names = FS.readdir(dir);
      } catch (e) {
        return out;
      }
      names.forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var stat = FS.stat(path);
        if (FS.isDir(stat.mode)) EighteenGlue.fontFiles(path, out);
        else if (/\.(woff2?|otf|ttf)$/i.test(name)) out.push(path);
      });
      return out;
    },
    writeString: function (text, buf, cap) {
      if (cap > 0) stringToUTF8(text, buf, cap);
      return lengthBytesUTF8(text);
    },
  },

  // --- drawing ------------------------------------------------------------------------------
  eighteen_js_register_picture__deps: ['$EighteenGlue', '$FS'],
  eighteen_js_register_picture: function (id, url, w, h) {
    var path = UTF8ToString(url);
    // The blob: address is made when the picture's turn to decode comes: making hundreds at
    // once at start costs a third of a second before the first frame.
    var full = EighteenGlue.root + '/' + path.replace(/^\/+/, '');
    var there = FS.analyzePath(full).exists;
    window.eighteen.renderer.registerPicture(
        id, path, there ? function () { return EighteenGlue.assetUrl(path); } : null, w, h);
  },
  eighteen_js_register_font__deps: ['$EighteenGlue'],
  eighteen_js_register_font: function (id, name, family, weight, file) {
    var path = UTF8ToString(file);
    window.eighteen.renderer.registerFont(id, UTF8ToString(name), UTF8ToString(family), weight,
                                          path ? EighteenGlue.root + '/' + path.replace(/^\/+/, '') : '');
  },
  eighteen_js_advance: function (font, size, cp) {
    return window.eighteen.renderer.advance(font, size, cp);
  },
  eighteen_js_submit: function (ptr, count, strs, nstrs) {
    var cmds = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    var strings = new Array(nstrs);
    for (var i = 0; i < nstrs; i++) strings[i] = UTF8ToString(HEAPU32[(strs >> 2) + i]);
    window.eighteen.renderer.submit(cmds, strings);
  },

  // --- audio --------------------------------------------------------------------------------
  eighteen_js_audio_load__deps: ['$EighteenGlue'],
  eighteen_js_audio_load: function (url) {
    var path = UTF8ToString(url);
    return window.eighteen.audio.load(path, EighteenGlue.assetUrl(path));
  },
  eighteen_js_audio_start: function (clip, loop, gain) {
    return window.eighteen.audio.start(clip, !!loop, gain);
  },
  eighteen_js_audio_loop_region: function (clip, start, end) {
    window.eighteen.audio.setLoopRegion(clip, start, end);
  },
  eighteen_js_audio_gain: function (voice, gain) { window.eighteen.audio.setGain(voice, gain); },
  eighteen_js_audio_stop: function (voice) { window.eighteen.audio.stop(voice); },
  eighteen_js_audio_playing: function (voice) { return window.eighteen.audio.playing(voice) ? 1 : 0; },

  // --- device -------------------------------------------------------------------------------
  eighteen_js_language__deps: ['$EighteenGlue'],
  eighteen_js_language: function (buf, cap) {
    return EighteenGlue.writeString(navigator.language || 'ko-KR', buf, cap);
  },
  eighteen_js_online: function () { return navigator.onLine === false ? 0 : 1; },
  eighteen_js_canvas_size: function (out) {
    var size = window.eighteen.shell.canvasSize();
    HEAPF32[out >> 2] = size[0];
    HEAPF32[(out >> 2) + 1] = size[1];
  },
  eighteen_js_safe_area: function (out) {
    var inset = window.eighteen.shell.safeArea();
    for (var i = 0; i < 4; i++) HEAPF32[(out >> 2) + i] = inset[i];
  },
  eighteen_js_vibrate: function (ms) { window.eighteen.device.vibrate(ms); },
  eighteen_js_keep_awake: function (on) { window.eighteen.device.keepAwake(!!on); },
  eighteen_js_target_fps: function (fps) { window.eighteen.device.targetFps = fps; },
  eighteen_js_motion_state: function () {
    var m = window.eighteen.device.motionState();
    return m === 'ready' ? 0 : m === 'waiting' ? 1 : 2;
  },
  eighteen_js_ask_motion: function (wanted) { window.eighteen.device.askMotion(!!wanted); },
  eighteen_js_acceleration: function (out) {
    var a = window.eighteen.device.acceleration;
    HEAPF32[out >> 2] = a[0];
    HEAPF32[(out >> 2) + 1] = a[1];
    HEAPF32[(out >> 2) + 2] = a[2];
  },

  // --- keyboard -----------------------------------------------------------------------------
  eighteen_js_keyboard_open: function (initial) {
    window.eighteen.keyboard.open(UTF8ToString(initial));
  },
  eighteen_js_keyboard_close: function () { window.eighteen.keyboard.close(); },
  eighteen_js_keyboard_text__deps: ['$EighteenGlue'],
  eighteen_js_keyboard_text: function (buf, cap) {
    return EighteenGlue.writeString(window.eighteen.keyboard.text(), buf, cap);
  },
  eighteen_js_keyboard_status: function () { return window.eighteen.keyboard.status; },

  // --- localStorage -------------------------------------------------------------------------
  eighteen_js_local_get__deps: ['$EighteenGlue'],
  eighteen_js_local_get: function (key, buf, cap) {
    var value;
    try {
      value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      return -2;
    }
    if (value === null) return -1;
    return EighteenGlue.writeString(value, buf, cap);
  },
  eighteen_js_local_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // --- ads ----------------------------------------------------------------------------------
  eighteen_js_ad_show_reward: function () {
    window.eighteen.ads.showReward(function (earned) {
      Module['_eighteen_ad_reward_finished'](earned ? 1 : 0);
    });
  },

  // --- page ---------------------------------------------------------------------------------
  // Mounts IndexedDB at `mount`, loads it, loads the package's fonts, then starts the engine.
  eighteen_js_prepare_data__deps: ['$EighteenGlue', '$FS', '$IDBFS'],
  eighteen_js_prepare_data: function (mount) {
    var dir = UTF8ToString(mount);
    try {
      FS.mkdir(dir);
    } catch (e) {
      // already there
    }
    FS.mount(IDBFS, {}, dir);
    // The fonts are packaged once: a boot scene of its own (the engine fixture) finds the game's.
    if (FS.analyzePath('/game/fonts/gen').exists && FS.analyzePath('/assets/fonts').exists &&
        !FS.analyzePath('/assets/fonts/gen').exists) {
      FS.symlink('/game/fonts/gen', '/assets/fonts/gen');
    }
    var files = EighteenGlue.fontFiles('/assets', []);
    if (FS.analyzePath('/game').exists) files = EighteenGlue.fontFiles('/game', files);
    var fonts = files.map(function (path) {
      return window.eighteen.renderer.preloadFont(path, FS.readFile(path));
    });
    var loaded = new Promise(function (resolve) {
      FS.syncfs(true, function (err) {
        if (err) console.warn('[web] could not load saved data: ' + err);
        resolve();
      });
    });
    Promise.all([loaded].concat(fonts)).then(function () {
      Module['_eighteen_start']();
    });
  },
  eighteen_js_sync_data__deps: ['$FS'],
  eighteen_js_sync_data: function () {
    window.eighteen.shell.syncData(function (done) {
      FS.syncfs(false, function (err) {
        if (err) console.warn('[web] could not save data: ' + err);
        done();
      });
    });
  },
  eighteen_js_show_error: function (text) {
    window.eighteen.shell.showError(UTF8ToString(text));
  },
  eighteen_js_set_assets_root__deps: ['$EighteenGlue'],
  eighteen_js_set_assets_root: function (root) { EighteenGlue.root = UTF8ToString(root); },
  // The engine's own fixture scene instead of the game: "?fixture=1".
  eighteen_js_fixture: function () {
    return new URLSearchParams(window.location.search).get('fixture') === '1' ? 1 : 0;
  },

  // The development entry: "?dev=newgame" starts a new game in the game's own scene;
  // "?dev=fight" the same with the mailbox's quarrel waiting for the first evening (2);
  // "?dev=night" the same walked on to the first bedtime, the partner's phone lit at midnight (3).
  eighteen_js_dev_new_game: function () {
    const dev = new URLSearchParams(window.location.search).get('dev');
    return dev === 'newgame' ? 1 : dev === 'fight' ? 2 : dev === 'night' ? 3 : 0;
  },
  // With a development entry, "&evidence=cctv,dirpic2": items found silently at the start, so
  // that a look can reach what they open (the café's betrayal scene needs "cctv").
  eighteen_js_dev_evidence__deps: ['$EighteenGlue'],
  eighteen_js_dev_evidence: function (buf, cap) {
    const keys = new URLSearchParams(window.location.search).get('evidence') || '';
    return EighteenGlue.writeString(keys, buf, cap);
  },
  eighteen_js_engine_started: function () { window.eighteen.shell.engineStarted(); },
});
