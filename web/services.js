// The page side of the platform services: Web Audio, device facts, the text input, house ads.
'use strict';

(function () {
  const eighteen = (window.eighteen = window.eighteen || {});
  const GRAVITY = 9.80665;

  // --- audio: clips decoded once, one gain node per voice -------------------------------------
  class Audio {
    constructor() {
      this.ctx = null;
      this.clips = [];   // {buffer, waiting: [voice ids]}
      this.voices = new Map();  // id -> {clip, loop, gain node, source}; gone once finished
      this.nextVoice = 1;
      this.master = null;
      this.paused = false;
    }

    // Made at the first sound, so that a page without sound never holds a context.
    ensure() {
      if (this.ctx) return true;
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return false;
      this.ctx = new Ctx();
      this.master = this.ctx.createGain();
      this.master.connect(this.ctx.destination);
      return true;
    }

    // Ids start at 1; a path loaded again keeps its id.
    load(path, blobUrl) {
      this.ensure();
      const known = this.clips.findIndex((c) => c.path === path);
      if (known >= 0) return known + 1;
      const clip = {path: path, buffer: null, waiting: [], failed: false};
      this.clips.push(clip);
      const id = this.clips.length;
      if (!this.ctx || !blobUrl) {
        clip.failed = true;
        if (this.ctx) console.warn('[web] sound not in the package: ' + path);
        return id;
      }
      fetch(blobUrl)
          .then((r) => r.arrayBuffer())
          .then((data) => new Promise((ok, fail) => this.ctx.decodeAudioData(data, ok, fail)))
          .then((buffer) => {
            clip.buffer = buffer;
            for (const v of clip.waiting) this.play(v);
            clip.waiting = [];
          })
          .catch((e) => {
            clip.failed = true;
            for (const v of clip.waiting) this.voices.delete(v);
            console.warn('[web] sound could not be decoded: ' + path + ' ' + e);
          });
      return id;
    }

    // A looping clip repeats [start, end) and starts at `start`: the file's first moments are
    // decoder silence plus a lead-in copied from the loop's end.
    setLoopRegion(clipId, start, end) {
      const clip = this.clips[clipId - 1];
      if (clip) clip.region = end > start ? {start: start, end: end} : null;
    }

    start(clipId, loop, gain) {
      const id = this.nextVoice++;
      const clip = this.clips[clipId - 1];
      if (!this.ctx || !clip || clip.failed) return id;
      const voice = {clip: clip, loop: loop, gain: this.ctx.createGain(), source: null};
      voice.gain.gain.value = gain;
      voice.gain.connect(this.master);
      this.voices.set(id, voice);
      if (clip.buffer) this.play(id);
      else clip.waiting.push(id);
      return id;
    }

    play(id) {
      const voice = this.voices.get(id);
      if (!voice) return;
      const source = this.ctx.createBufferSource();
      source.buffer = voice.clip.buffer;
      source.loop = voice.loop;
      const region = voice.loop ? voice.clip.region : null;
      if (region) {
        source.loopStart = region.start;
        source.loopEnd = Math.min(region.end, source.buffer.duration);
      }
      source.connect(voice.gain);
      source.onended = () => {
        if (voice.source === source) this.stop(id);
      };
      voice.source = source;
      source.start(0, region ? region.start : 0);
    }

    setGain(id, gain) {
      const voice = this.voices.get(id);
      if (voice) voice.gain.gain.value = gain;
    }

    stop(id) {
      const voice = this.voices.get(id);
      if (!voice) return;
      this.voices.delete(id);
      voice.clip.waiting = voice.clip.waiting.filter((v) => v !== id);
      if (voice.source) {
        const source = voice.source;
        voice.source = null;
        try {
          source.stop();
        } catch (e) {
        }
      }
      voice.gain.disconnect();
    }

    playing(id) {
      return this.voices.has(id);
    }

    // Browsers keep a context silent until a gesture; the page calls this on every touch.
    resume() {
      if (this.ctx && this.ctx.state === 'suspended' && !this.paused) this.ctx.resume().catch(() => {});
    }

    // Hidden page: silence; shown again: sound again.
    pause(hidden) {
      this.paused = hidden;
      if (!this.ctx) return;
      if (hidden) this.ctx.suspend().catch(() => {});
      else this.ctx.resume().catch(() => {});
    }
  }

  // --- device: vibration, wake lock, motion ---------------------------------------------------
  // How long a sensor may stay silent after listening starts before the game plays without it.
  const MOTION_SILENCE_MS = 500;

  class Device {
    constructor() {
      this.acceleration = [0, 0, -1];  // in g, lying flat face up until a sensor says otherwise
      this.targetFps = 0;
      this.wantAwake = false;
      this.wakeLock = null;
      // Motion: 'ready' (numeric readings arrive), 'waiting' (asked, nothing settled yet) or
      // 'absent'. `motionFinal` is set when nothing can change that any more (no sensor, refused).
      this.motion = 'absent';
      this.motionFinal = false;
      this.motionWanted = false;
      this.motionListening = false;
      this.motionReadings = 0;     // numeric readings so far
      this.motionTimer = null;
      this.permissionPending = false;  // a wish waits for the next pointerup
      this.permissionAsked = false;    // asked once per page load, never again
      document.addEventListener('visibilitychange', () => {
        // The browser drops a wake lock whenever the page is hidden.
        if (document.visibilityState === 'visible' && this.wantAwake) this.acquireWakeLock();
      });
      if (typeof DeviceMotionEvent === 'undefined') {
        this.settleMotion('absent', true);
      } else if (!this.needsPermission()) {
        // Browsers that need no permission deliver events at once (or never, on a desktop).
        this.listenMotion();
      }
    }

    needsPermission() {
      return typeof DeviceMotionEvent !== 'undefined' &&
          typeof DeviceMotionEvent.requestPermission === 'function';
    }

    settleMotion(state, final) {
      if (this.motionFinal) return;
      this.motion = state;
      if (final) this.motionFinal = true;
      if (state !== 'waiting' && this.motionTimer !== null) {
        clearTimeout(this.motionTimer);
        this.motionTimer = null;
      }
    }

    // Waiting for a first numeric reading; silent for half a second: absent.
    armSilence() {
      if (this.motionFinal || this.motionReadings > 0) return;
      this.settleMotion('waiting', false);
      if (this.motionTimer !== null) clearTimeout(this.motionTimer);
      this.motionTimer = setTimeout(() => {
        this.motionTimer = null;
        if (this.motionReadings === 0) this.settleMotion('absent', false);
      }, MOTION_SILENCE_MS);
    }

    // The angle the screen's content is turned from the device's natural orientation, in
    // degrees, counter-clockwise as the device turns (90: its top edge points left).
    screenAngle() {
      const o = screen.orientation;
      if (o && typeof o.angle === 'number') return o.angle;
      if (typeof window.orientation === 'number') return window.orientation;
      return 0;
    }

    listenMotion() {
      if (this.motionListening) return;
      this.motionListening = true;
      window.addEventListener('devicemotion', (e) => this.reading(e.accelerationIncludingGravity));
      this.armSilence();
    }

    // One sensor event: readings come in the device's natural frame; the engine wants the
    // screen's, in g, with gravity's sign (the browser reports +9.8 upward on a phone lying face
    // up; the engine wants -1 there).
    reading(g) {
      if (!g || typeof g.x !== 'number' || typeof g.y !== 'number' || typeof g.z !== 'number' ||
          !isFinite(g.x) || !isFinite(g.y) || !isFinite(g.z)) {
        return;
      }
      const a = this.screenAngle() * Math.PI / 180;
      const c = Math.round(Math.cos(a) * 1e6) / 1e6, s = Math.round(Math.sin(a) * 1e6) / 1e6;
      const x = -g.x / GRAVITY, y = -g.y / GRAVITY, z = -g.z / GRAVITY;
      // The screen is turned back against the device: its right edge is the device's -y when
      // the device's top points left (90), its +y when the top points right (-90 or 270).
      this.acceleration = [c * x - s * y, s * x + c * y, z];
      this.motionReadings++;
      // A game in progress keeps the source it started with: a sensor that wakes late is taken
      // once the wish is over.
      if (this.motion === 'waiting' || (this.motion === 'absent' && !this.motionWanted)) {
        this.settleMotion('ready', false);
      }
    }

    // The game's wish (true while the partner's phone is lit).
    askMotion(wanted) {
      wanted = !!wanted;
      const was = this.motionWanted;
      this.motionWanted = wanted;
      if (this.motionFinal) return;
      if (!wanted) {
        this.permissionPending = false;
        if (this.motionReadings > 0) this.settleMotion('ready', false);
        else if (this.motion === 'waiting' && !this.motionListening) this.settleMotion('absent', false);
        return;
      }
      if (was) return;
      if (this.motionListening) {
        this.armSilence();  // a sensor silent so far gets another half second
      } else if (this.needsPermission() && !this.permissionAsked) {
        this.permissionPending = true;
        this.settleMotion('waiting', false);
      }
    }

    // In a pointerup: iOS asks the player only inside a gesture, and only once per page load.
    gestureForMotion() {
      if (!this.permissionPending || this.permissionAsked) return;
      this.permissionPending = false;
      this.permissionAsked = true;
      let asked;
      try {
        asked = Promise.resolve(DeviceMotionEvent.requestPermission());
      } catch (e) {
        asked = Promise.reject(e);
      }
      asked.then((state) => {
        if (state === 'granted') this.listenMotion();
        else this.settleMotion('absent', true);
      }).catch(() => this.settleMotion('absent', true));
    }

    motionState() {
      return this.motion;
    }

    vibrate(ms) {
      // Before the first tap Chrome refuses, and says so as a console error.
      const active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
      if (navigator.vibrate && active) {
        try {
          navigator.vibrate(ms);
        } catch (e) {
        }
      }
    }

    keepAwake(on) {
      this.wantAwake = on;
      if (on) this.acquireWakeLock();
      else if (this.wakeLock) {
        this.wakeLock.release().catch(() => {});
        this.wakeLock = null;
      }
    }

    acquireWakeLock() {
      if (!('wakeLock' in navigator) || this.wakeLock || document.visibilityState !== 'visible') return;
      navigator.wakeLock.request('screen')
          .then((lock) => {
            if (!this.wantAwake) {
              lock.release().catch(() => {});
              return;
            }
            this.wakeLock = lock;
            lock.addEventListener('release', () => {
              if (this.wakeLock === lock) this.wakeLock = null;
            });
          })
          .catch(() => {});
    }
  }

  // --- keyboard: a hidden text input that the phone's keyboard types into ---------------------
  const CLOSED = 0, VISIBLE = 1, DONE = 2, CANCELED = 3;

  class Keyboard {
    constructor() {
      this.status = CLOSED;
      this.input = null;
    }

    attach(input) {
      this.input = input;
      input.addEventListener('keydown', (e) => {
        if (this.status !== VISIBLE) return;
        if (e.key === 'Enter') {
          e.preventDefault();
          this.finish(DONE);
        } else if (e.key === 'Escape') {
          e.preventDefault();
          this.finish(CANCELED);
        }
      });
      input.addEventListener('blur', () => {
        if (this.status === VISIBLE) this.finish(DONE);
      });
    }

    finish(status) {
      this.status = status;
      this.input.classList.remove('open');
      this.input.blur();
    }

    open(initial) {
      if (!this.input) return;
      this.input.value = initial;
      this.status = VISIBLE;
      this.input.classList.add('open');
      this.input.focus({preventScroll: true});
    }

    // Phones raise the keyboard only for a focus inside a gesture: the page calls this on a touch.
    focusIfWanted() {
      if (this.status === VISIBLE && document.activeElement !== this.input) {
        this.input.focus({preventScroll: true});
      }
    }

    close() {
      if (!this.input) return;
      this.status = CLOSED;
      this.input.classList.remove('open');
      this.input.blur();
    }

    text() {
      return this.input ? this.input.value : '';
    }
  }

  // --- house ads: a rewarded "video" is a short overlay with a countdown ----------------------
  const REWARD_SECONDS = 3;

  class Ads {
    constructor() {
      this.overlay = null;
    }

    attach(overlay) {
      this.overlay = overlay;
    }

    showReward(finished) {
      const el = this.overlay;
      if (!el) {
        setTimeout(() => finished(true), REWARD_SECONDS * 1000);
        return;
      }
      const count = el.querySelector('.count');
      const close = el.querySelector('button');
      let left = REWARD_SECONDS;
      let over = false;
      const end = (earned) => {
        if (over) return;
        over = true;
        clearInterval(timer);
        el.hidden = true;
        close.onclick = null;
        finished(earned);
      };
      count.textContent = String(left);
      el.hidden = false;
      const timer = setInterval(() => {
        left -= 1;
        if (left <= 0) end(true);
        else count.textContent = String(left);
      }, 1000);
      // Closing early forfeits the reward, as skipping a real video would.
      close.onclick = (e) => {
        e.stopPropagation();
        end(false);
      };
    }
  }

  eighteen.audio = new Audio();
  eighteen.device = new Device();
  eighteen.keyboard = new Keyboard();
  eighteen.ads = new Ads();
})();
