// Draws the engine's command buffer (engine/web/web_render.h) on the page's canvas with Canvas2D.
'use strict';

(function () {
  const eighteen = (window.eighteen = window.eighteen || {});

  const KIND_PICTURE = 0, KIND_RECT = 1, KIND_TEXT = 2, KIND_HOLE = 3;
  const FILL_NONE = 0, FILL_HORIZONTAL = 1, FILL_VERTICAL = 2, FILL_RADIAL = 3;
  const HEADER = 9, CLIP = 11, ITEM = 17;
  // Glyphs are measured at this size and scaled: small sizes measure with rounding errors.
  const MEASURE_PX = 100;
  // Rasters kept for all pictures together, in pixels (about 96 MB of RGBA).
  const RASTER_BUDGET = 24 * 1024 * 1024;
  const MAX_RASTER = 16 * 1024 * 1024;

  // How much of an item with a fill amount is drawn: 1 the whole of it, 0 nothing.
  function fillShare(fill, amount) {
    if (fill === FILL_NONE) return 1;
    return amount > 0 ? Math.min(1, amount) : 0;
  }

  // A clip to the part of a (w x h) box a radial fill shows: clockwise from twelve o'clock, in
  // the box's own space with y down.
  function clipRadial(ctx, w, h, t) {
    const cx = w / 2, cy = h / 2, radius = Math.hypot(w, h);
    ctx.beginPath();
    ctx.moveTo(cx, cy);
    ctx.arc(cx, cy, radius, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * t, false);
    ctx.closePath();
    ctx.clip();
  }

  // When this frame began: inside an animation frame the document timeline's time is the
  // frame's own (the display's beat); the time after this frame's work would add the work's ups
  // and downs to every gap and make frames of a steady 60 Hz look late.
  function frameTime() {
    const t = document.timeline && document.timeline.currentTime;
    return typeof t === 'number' ? t : performance.now();
  }

  function css(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) +
        ',' + a + ')';
  }

  // Frame pacing: a device whose frames keep coming late is given fewer pixels to draw. Over a
  // window of frames, a frame is late when its gap is half again the quickest frames seen (the
  // display's own rate, whatever it is: a screen held at 30 Hz is not slow); 8 % of them late
  // over two windows running, each with some, is too many. Frames that made rasters and longer
  // gaps are one-off work (pictures drawn for the first time, a page back from the background)
  // and do not count.
  //
  // Once lowered, a long run of quick windows (20 running, each with at most one late frame:
  // half a minute at 60 Hz) gives a step back. A device that is slow again at the step it got
  // back loses it as before, and waits twice as long for the next try (up to 8 times the run):
  // it tries less and less often instead of swinging between two resolutions.
  const PACE_WINDOW = 90;
  const PACE_LATE = 1.5;
  const PACE_TOO_MANY = 0.08;
  const PACE_SOME = 0.04;
  const PACE_HITCH_MS = 250;
  const PACE_QUICK = 0.015;
  const PACE_QUICK_RUN = 20;
  const PACE_QUICK_RUN_MAX = 8 * PACE_QUICK_RUN;

  // Idle time a strip made ahead needs left before the next frame.
  const IDLE_MS = 10;

  // Pictures being decoded at one time while the rest wait their turn.
  const DECODING_AT_ONCE = 6;

  // Pictures wider than this many device pixels are rasterised in strips this wide.
  const STRIP = 512;

  // Rasters of at least this many pixels are checked for see-through pixels.
  const OPAQUE_CHECK = 256 * 256;

  function isOpaque(c, w, h) {
    const px = new Uint32Array(c.getImageData(0, 0, w, h).data.buffer);
    // Little-endian RGBA: the alpha byte is the top one.
    for (let i = 0; i < px.length; i++) {
      if (px[i] < 0xff000000) return false;
    }
    return true;
  }

  // The cache's name for the picture `id` at (pw x ph), tinted (r, g, b), whole or one strip.
  function rasterKey(id, pw, ph, r, g, b, strip) {
    const tinted = r !== 1 || g !== 1 || b !== 1;
    return id + ':' + pw + 'x' + ph +
        (tinted ? ':' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) : '') +
        (strip >= 0 ? '#' + strip : '');
  }

  // A raster size close above `px`: whole pixels when small, about 4 % steps when large, so that
  // a picture being scaled by an animation is not rasterised again every frame.
  function rasterSize(px) {
    if (px <= 64) return Math.max(1, Math.ceil(px));
    return Math.ceil(Math.pow(2, Math.ceil(Math.log2(px) * 16) / 16));
  }

  class Renderer {
    constructor() {
      this.canvas = null;
      this.ctx = null;
      this.pictures = [];
      this.fonts = [];
      this.waiting = [];  // pictures not yet handed to the browser, in registration order
      this.decoding = 0;
      this.preloaded = {};  // font file path -> family name
      this.faces = {};  // family name -> its load
      this.rasters = new Map();  // key -> {canvas, pixels}; insertion order is the LRU order
      this.rasterPixels = 0;
      this.measure = document.createElement('canvas').getContext('2d');
      this.advances = new Map();
      this.grey = 1;
      this.frames = 0;
      this.onFirstFrame = null;
      this.gaps = [];
      this.lastFrameAt = 0;
      this.quickest = Infinity;
      this.lateShare = 0;  // of the window before
      this.quickRun = 0;  // quick windows running
      this.quickNeeded = PACE_QUICK_RUN;  // quick windows running that give a step back
      this.lowered = 0;  // steps down not yet given back
      this.lastStep = 0;  // the last step taken: -1 down, 1 up
      this.made = 0;  // rasters made so far, and as of the last frame
      this.madeAtPace = 0;
      this.ahead = [];  // strips beside those on screen: [id, pic, w, h, r, g, b, strip]
      this.idlePending = false;
      // Pacing's requests to the page, answered false when there was no step to take:
      // onSlow(median gap) for fewer pixels, onQuick(median gap) for more again.
      this.onSlow = null;
      this.onQuick = null;
    }

    attach(canvas) {
      this.canvas = canvas;
      this.ctx = canvas.getContext('2d', {alpha: false});
    }

    // --- pictures -----------------------------------------------------------------------------

    // Pictures are decoded a few at a time over the first frames (the boot's first second):
    // handing the browser hundreds at once holds its frames back until they are all done. One
    // that is drawn before its turn goes first. `url`: the picture's address, or a function that
    // makes it when its turn comes; none for a picture missing from the package.
    registerPicture(id, path, url, w, h) {
      const pic = {path: path, w: w, h: h, image: null, ready: false, failed: false, url: url,
                   started: false};
      this.pictures[id] = pic;
      this.dropRasters(id);
      if (!url) {
        pic.failed = true;
        console.warn('[web] picture not in the package: ' + path);
        return;
      }
      this.waiting.push(pic);
    }

    startPicture(pic) {
      if (pic.started) return;
      pic.started = true;
      this.decoding++;
      const image = new Image();
      image.decoding = 'async';
      image.onload = () => {
        this.decoding--;
        pic.image = image;
        pic.ready = true;
      };
      image.onerror = () => {
        this.decoding--;
        pic.failed = true;
        console.warn('[web] picture could not be decoded: ' + pic.path);
      };
      const url = typeof pic.url === 'function' ? pic.url() : pic.url;
      if (!url) {
        image.onerror();
        return;
      }
      image.src = url;
    }

    startWaitingPictures() {
      while (this.waiting.length > 0 && this.decoding < DECODING_AT_ONCE) {
        this.startPicture(this.waiting.shift());
      }
    }

    dropRasters(id) {
      const prefix = id + ':';
      for (const [key, entry] of this.rasters) {
        if (key.startsWith(prefix)) {
          this.rasters.delete(key);
          this.rasterPixels -= entry.pixels;
        }
      }
    }

    // The picture drawn once at (pw x ph) pixels, tinted when the colour is not white; with a
    // strip number, only that strip of STRIP pixels' width of it.
    raster(id, pic, pw, ph, r, g, b, strip = -1) {
      const tinted = r !== 1 || g !== 1 || b !== 1;
      const key = rasterKey(id, pw, ph, r, g, b, strip);
      let entry = this.rasters.get(key);
      if (entry) {
        this.rasters.delete(key);
        this.rasters.set(key, entry);
        return entry.canvas;
      }
      this.made++;
      const x0 = strip >= 0 ? strip * STRIP : 0;
      const cw = strip >= 0 ? Math.min(STRIP, pw - x0) : pw;
      let canvas = document.createElement('canvas');
      canvas.width = cw;
      canvas.height = ph;
      const check = cw * ph >= OPAQUE_CHECK && pic.opaque !== false;
      const c = canvas.getContext('2d', check ? {willReadFrequently: true} : undefined);
      // The whole picture placed so that the strip falls on the canvas (a source rectangle would
      // be rounded to the picture's own units and leave seams between strips).
      const paint = () => c.drawImage(pic.image, -x0, 0, pw, ph);
      paint();
      if (tinted) {
        // Multiply by the colour, then keep the picture's own alpha.
        c.globalCompositeOperation = 'multiply';
        c.fillStyle = css(r, g, b, 1);
        c.fillRect(0, 0, cw, ph);
        c.globalCompositeOperation = 'destination-in';
        paint();
      }
      // A large picture without a single see-through pixel (a backdrop) is kept in an opaque
      // canvas: drawing it is then a copy of pixels instead of a blend.
      if (check) {
        if (isOpaque(c, cw, ph)) {
          const solid = document.createElement('canvas');
          solid.width = cw;
          solid.height = ph;
          solid.getContext('2d', {alpha: false}).drawImage(canvas, 0, 0);
          canvas = solid;
        } else {
          pic.opaque = false;
        }
      }
      entry = {canvas: canvas, pixels: cw * ph};
      this.rasters.set(key, entry);
      this.rasterPixels += entry.pixels;
      for (const [oldKey, old] of this.rasters) {
        if (this.rasterPixels <= RASTER_BUDGET || old === entry) break;
        this.rasters.delete(oldKey);
        this.rasterPixels -= old.pixels;
      }
      return canvas;
    }

    // --- fonts --------------------------------------------------------------------------------

    // Loads a font file of the package before the engine starts; resolves when it can be used.
    preloadFont(path, bytes) {
      const family = 'eighteen-' + path.replace(/^.*\//, '').replace(/\.[^.]+$/, '')
          .replace(/[^A-Za-z0-9_-]/g, '_');
      this.preloaded[path] = family;
      // The same file reached by two paths is one face.
      if (this.faces[family]) return this.faces[family];
      if (typeof FontFace === 'undefined') return Promise.resolve();
      const face = new FontFace(family, bytes);
      document.fonts.add(face);
      this.faces[family] =
          face.load().catch((e) => console.warn('[web] font could not be loaded: ' + path + ' ' + e));
      return this.faces[family];
    }

    registerFont(id, name, family, weight, file) {
      let list = family || 'sans-serif';
      if (file) {
        const own = this.preloaded[file];
        if (own) list = '"' + own + '", ' + list;
        else console.warn('[web] font file not in the package: ' + file);
      }
      this.fonts[id] = {name: name, family: list, weight: weight || 400};
      for (const key of this.advances.keys()) {
        if (key.startsWith(id + ':')) this.advances.delete(key);
      }
    }

    fontCss(id, px) {
      const f = this.fonts[id];
      if (!f) return px + 'px sans-serif';
      return f.weight + ' ' + px + 'px ' + f.family;
    }

    advance(font, size, cp) {
      const key = font + ':' + cp;
      let w = this.advances.get(key);
      if (w === undefined) {
        this.measure.font = this.fontCss(font, MEASURE_PX);
        w = this.measure.measureText(String.fromCodePoint(cp)).width / MEASURE_PX;
        this.advances.set(key, w);
      }
      return w * size;
    }

    // --- one frame ----------------------------------------------------------------------------

    submit(f, strings) {
      const ctx = this.ctx;
      if (!ctx) return;
      const W = this.canvas.width, H = this.canvas.height;
      this.ahead = [];
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = css(f[2], f[3], f[4], 1);
      ctx.fillRect(0, 0, W, H);
      this.setGrey(f[6]);
      const nclips = f[7], nitems = f[8];
      const clipAt = (i) => HEADER + i * CLIP;
      let p = HEADER + nclips * CLIP;
      let current = -1;
      for (let n = 0; n < nitems; n++) {
        const kind = f[p], clip = f[p + 1];
        if (clip !== current) {
          if (current !== -1) ctx.restore();
          if (clip !== -1) {
            ctx.save();
            this.applyClip(f, clipAt, clip);
          }
          current = clip;
        }
        const a = f[p + 2], b = f[p + 3], c = f[p + 4], d = f[p + 5], tx = f[p + 6], ty = f[p + 7];
        const x = f[p + 8], y = f[p + 9], w = f[p + 10], h = f[p + 11];
        const cr = f[p + 12], cg = f[p + 13], cb = f[p + 14], ca = f[p + 15];
        p += ITEM - 1;
        ctx.globalAlpha = Math.max(0, Math.min(1, ca));
        if (kind === KIND_PICTURE) {
          const id = f[p], fill = f[p + 1], amount = f[p + 2];
          p += 3;
          if (ca > 0) this.drawPicture(id, fill, amount, a, b, c, d, tx, ty, x, y, w, h, cr, cg, cb);
        } else if (kind === KIND_RECT) {
          const fill = f[p], amount = f[p + 1];
          p += 2;
          if (ca > 0) this.drawRect(fill, amount, a, b, c, d, tx, ty, x, y, w, h, css(cr, cg, cb, 1));
        } else if (kind === KIND_TEXT) {
          const font = f[p], size = f[p + 1], lineHeight = f[p + 2];
          const halign = f[p + 3], valign = f[p + 4], grows = f[p + 5] === 1, nlines = f[p + 6];
          p += 7;
          if (ca > 0 && nlines > 0) {
            this.drawText(f, p, strings, nlines, font, size, lineHeight, halign, valign,
                          a, b, c, d, tx, ty, x, y, w, h, css(cr, cg, cb, 1), grows);
          }
          p += nlines * 2;
        } else if (kind === KIND_HOLE) {
          if (ca > 0) {
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.beginPath();
            ctx.rect(0, 0, W, H);
            ctx.setTransform(a, b, c, d, tx, ty);
            ctx.ellipse(x + w / 2, y + h / 2, Math.abs(w / 2), Math.abs(h / 2), 0, 0, 2 * Math.PI);
            ctx.fillStyle = css(cr, cg, cb, 1);
            ctx.fill('evenodd');
          }
        } else {
          console.warn('[web] unknown draw item ' + kind);
          break;
        }
      }
      if (current !== -1) ctx.restore();
      ctx.globalAlpha = 1;
      this.frames++;
      if (this.frames === 1 && this.onFirstFrame) this.onFirstFrame();
      this.makeAheadWhenIdle();
      this.startWaitingPictures();
      // Pictures still decoding (the boot's first seconds) are one-off work too.
      this.pace(frameTime(), this.made !== this.madeAtPace || this.decoding > 0 ||
                                 this.waiting.length > 0);
      this.madeAtPace = this.made;
    }

    // `drew`: rasters were made since the last frame, so its lateness is one-off work.
    pace(now, drew = false) {
      const gap = now - this.lastFrameAt;
      this.lastFrameAt = now;
      if (drew || !(gap > 0 && gap < PACE_HITCH_MS)) return;
      this.gaps.push(gap);
      if (this.gaps.length < PACE_WINDOW) return;
      const sorted = this.gaps.sort((x, y) => x - y);
      this.gaps = [];
      // The quickest frames seen so far (over whole windows) tell the display's own rate.
      this.quickest = Math.min(this.quickest, sorted[Math.floor(sorted.length * 0.1)]);
      const limit = this.quickest * PACE_LATE;
      const late = sorted.length - sorted.findIndex((g) => g > limit);
      const share = sorted[sorted.length - 1] > limit ? late / sorted.length : 0;
      // Two windows running, each with some late frames and together with too many: a moment's
      // load (a page opening, a burst of pictures) is not a slow device.
      const previous = this.lateShare;
      const median = sorted[sorted.length >> 1];
      this.lateShare = share;
      this.quickRun = share <= PACE_QUICK ? this.quickRun + 1 : 0;
      if (previous >= PACE_SOME && share >= PACE_SOME && previous + share >= 2 * PACE_TOO_MANY) {
        this.lateShare = 0;
        this.quickRun = 0;
        if (this.onSlow && this.onSlow(median) !== false) {
          // The step given back was one too many: the next try waits twice as long.
          if (this.lastStep > 0) this.quickNeeded = Math.min(2 * this.quickNeeded, PACE_QUICK_RUN_MAX);
          this.lowered++;
          this.lastStep = -1;
        }
      } else if (this.lowered > 0 && this.quickRun >= this.quickNeeded) {
        this.lateShare = 0;
        this.quickRun = 0;
        if (this.onQuick && this.onQuick(median) !== false) {
          this.lowered--;
          this.lastStep = 1;
        } else {
          this.lowered = 0;  // the page is at its full resolution already
        }
      }
    }

    // Strips a frame asked to have ready, made one by one while there is time before the next
    // frame (a strip takes a few milliseconds; a frame that has to make one misses its turn).
    makeAheadWhenIdle() {
      if (this.idlePending || this.ahead.length === 0 || typeof requestIdleCallback === 'undefined') {
        return;
      }
      this.idlePending = true;
      requestIdleCallback((deadline) => {
        this.idlePending = false;
        for (const [id, pic, w, h, r, g, b, k] of this.ahead) {
          if (deadline.timeRemaining() < IDLE_MS) break;
          if (this.pictures[id] !== pic || !pic.ready) continue;
          // Made in idle time: the next frame is not late for it.
          const made = this.made;
          this.raster(id, pic, w, h, r, g, b, k);
          this.made = made;
        }
      }, {timeout: 200});
    }

    // Every raster goes (the canvas changed resolution: they would never be drawn again).
    dropAllRasters() {
      this.rasters.clear();
      this.rasterPixels = 0;
      for (const pic of this.pictures) {
        if (pic) pic.steadyW = pic.steadyH = pic.unsteadyUntil = undefined;
      }
    }

    applyClip(f, clipAt, index) {
      const chain = [];
      for (let i = index, guard = 0; i >= 0 && guard < 64; guard++) {
        chain.push(i);
        i = f[clipAt(i) + 10];
      }
      const ctx = this.ctx;
      for (let k = chain.length - 1; k >= 0; k--) {
        const q = clipAt(chain[k]);
        ctx.setTransform(f[q], f[q + 1], f[q + 2], f[q + 3], f[q + 4], f[q + 5]);
        ctx.beginPath();
        ctx.rect(f[q + 6], f[q + 7], f[q + 8], f[q + 9]);
        ctx.clip();
      }
    }

    // A raster copied at (left, top), pixel for pixel, ending at the column `right`: one column
    // short of it is left off, and when `last` (the picture's last piece) one column more is
    // its own last column again.
    blit(img, left, top, right, last) {
      const ctx = this.ctx;
      const cw = Math.min(img.width, right - left);
      if (cw <= 0) return;
      ctx.drawImage(img, 0, 0, cw, img.height, left, top, cw, img.height);
      if (last && left + img.width < right) {
        ctx.drawImage(img, img.width - 1, 0, 1, img.height, left + img.width, top,
                      right - left - img.width, img.height);
      }
    }

    // A flat colour, whole or the part its fill amount shows (the same parts as a picture's).
    drawRect(fill, amount, a, b, c, d, tx, ty, x, y, w, h, color) {
      const t = fillShare(fill, amount);
      if (t <= 0) return;
      const ctx = this.ctx;
      ctx.setTransform(a, b, c, d, tx, ty);
      ctx.transform(1, 0, 0, -1, x, y + h);
      ctx.fillStyle = color;
      if (t >= 1 || fill === FILL_HORIZONTAL) {
        ctx.fillRect(0, 0, w * t, h);
      } else if (fill === FILL_VERTICAL) {
        ctx.fillRect(0, h * (1 - t), w, h * t);
      } else if (fill === FILL_RADIAL) {
        ctx.save();
        clipRadial(ctx, w, h, t);
        ctx.fillRect(0, 0, w, h);
        ctx.restore();
      }
    }

    // Local space has y up: move to the rectangle's top edge and flip, so pictures stand upright.
    drawPicture(id, fill, amount, a, b, c, d, tx, ty, x, y, w, h, r, g, bl) {
      const ctx = this.ctx;
      const t = fillShare(fill, amount);
      if (t <= 0) return;
      ctx.setTransform(a, b, c, d, tx, ty);
      ctx.transform(1, 0, 0, -1, x, y + h);
      const pic = this.pictures[id];
      if (!pic || !pic.ready) {
        if (pic && pic.failed) return;
        if (pic) this.startPicture(pic);
        // Still decoding: a quiet neutral block instead of nothing.
        ctx.fillStyle = 'rgba(128,128,128,0.15)';
        ctx.fillRect(0, 0, w, h);
        return;
      }
      // An upright, unmirrored picture at a steady size is drawn from a raster of exactly its
      // size at whole device pixels: a plain copy of pixels, where anything else is resampled
      // with filtering (which, drawn in software, costs more than everything else in a frame).
      if (t >= 1 && b === 0 && c === 0 && a > 0 && d < 0) {
        const ew = Math.round(w * a), eh = Math.round(-h * d);
        if (ew !== pic.steadyW || eh !== pic.steadyH) {
          // A size that changes (an animation) keeps to the stepped sizes for a while.
          if (pic.steadyW !== undefined) pic.unsteadyUntil = this.frames + 30;
          pic.steadyW = ew;
          pic.steadyH = eh;
        }
        if (ew > 0 && eh > 0 && !(this.frames < pic.unsteadyUntil)) {
          const left = Math.round(a * x + tx), top = Math.round(d * (y + h) + ty);
          // Its right edge is rounded on its own, as its neighbour's left edge is: pictures
          // that meet (the places of a row, their lights) share that pixel column, with neither
          // a gap nor a doubled column between them, whatever the screen's width.
          const right = Math.round(a * (x + w) + tx);
          ctx.setTransform(1, 0, 0, 1, 0, 0);
          if (ew <= STRIP) {
            this.blit(this.raster(id, pic, ew, eh, r, g, bl), left, top, right, true);
            return;
          }
          // A wide picture (a place is several screens wide) goes in strips, and only the
          // strips on screen are ever drawn: its first sight costs a screen, not the place.
          if (top >= this.canvas.height || top + eh <= 0) return;
          const strips = Math.ceil(ew / STRIP);
          const first = Math.max(0, Math.floor(-left / STRIP));
          const last = Math.min(Math.ceil(ew / STRIP), Math.ceil((this.canvas.width - left) / STRIP));
          for (let k = first; k < last; k++) {
            this.blit(this.raster(id, pic, ew, eh, r, g, bl, k), left + k * STRIP, top, right,
                      k === strips - 1);
          }
          // The strips beside those on screen, if not made yet, are made while the page is idle.
          if (last >= 0 && last < strips && !this.rasters.has(rasterKey(id, ew, eh, r, g, bl, last))) {
            this.ahead.push([id, pic, ew, eh, r, g, bl, last]);
          }
          if (first > 0 && first <= strips && !this.rasters.has(rasterKey(id, ew, eh, r, g, bl, first - 1))) {
            this.ahead.push([id, pic, ew, eh, r, g, bl, first - 1]);
          }
          return;
        }
      }
      const pw = rasterSize(Math.abs(w) * Math.hypot(a, b));
      const ph = rasterSize(Math.abs(h) * Math.hypot(c, d));
      // Past what a browser allows one canvas (iOS: 16 Mpx), the picture is drawn straight
      // from its SVG, untinted: slow, but still there.
      const direct = pw * ph > MAX_RASTER;
      const img = direct ? pic.image : this.raster(id, pic, pw, ph, r, g, bl);
      const sw = direct ? pic.image.naturalWidth || pw : pw;
      const sh = direct ? pic.image.naturalHeight || ph : ph;
      if (t >= 1) {
        ctx.drawImage(img, 0, 0, w, h);
      } else if (fill === FILL_HORIZONTAL) {
        ctx.drawImage(img, 0, 0, sw * t, sh, 0, 0, w * t, h);
      } else if (fill === FILL_VERTICAL) {
        // Fills from the bottom up.
        ctx.drawImage(img, 0, sh * (1 - t), sw, sh * t, 0, h * (1 - t), w, h * t);
      } else if (fill === FILL_RADIAL) {
        ctx.save();
        clipRadial(ctx, w, h, t);
        ctx.drawImage(img, 0, 0, w, h);
        ctx.restore();
      }
    }

    // Text is drawn in device pixels (fonts of a fraction of a pixel scaled up look wrong).
    // With `textLog` set to an array (tests), each label drawn adds its box and the ink of its
    // lines, both in the label's own device pixels: {texts, box, ink, grows}.
    drawText(f, p, strings, nlines, font, size, lineHeight, halign, valign,
             a, b, c, d, tx, ty, x, y, w, h, color, grows) {
      const ctx = this.ctx;
      const s = Math.sqrt(Math.abs(a * d - b * c)) || 1;
      ctx.setTransform(a, b, c, d, tx, ty);
      ctx.transform(1 / s, 0, 0, -1 / s, x, y + h);
      ctx.font = this.fontCss(font, size * s);
      ctx.fillStyle = color;
      ctx.textAlign = 'left';
      ctx.textBaseline = 'middle';
      const total = nlines * lineHeight;
      let top = 0;
      if (valign === 1) top = (h - total) / 2;
      else if (valign === 2) top = h - total;
      for (let i = 0; i < nlines; i++) {
        const text = strings[f[p + i * 2]], width = f[p + i * 2 + 1];
        let lx = 0;
        if (halign === 1) lx = (w - width) / 2;
        else if (halign === 2) lx = w - width;
        ctx.fillText(text, lx * s, (top + (i + 0.5) * lineHeight) * s);
      }
      if (this.textLog) this.logText(f, p, strings, nlines, lineHeight, halign, top, s, w, h, grows);
    }

    logText(f, p, strings, nlines, lineHeight, halign, top, s, w, h, grows) {
      const ctx = this.ctx;
      const texts = [];
      let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
      for (let i = 0; i < nlines; i++) {
        const text = strings[f[p + i * 2]], width = f[p + i * 2 + 1];
        texts.push(text);
        if (!text.trim()) continue;
        let lx = 0;
        if (halign === 1) lx = (w - width) / 2;
        else if (halign === 2) lx = w - width;
        const m = ctx.measureText(text), cy = (top + (i + 0.5) * lineHeight) * s;
        x0 = Math.min(x0, lx * s - m.actualBoundingBoxLeft);
        x1 = Math.max(x1, lx * s + m.actualBoundingBoxRight);
        y0 = Math.min(y0, cy - m.actualBoundingBoxAscent);
        y1 = Math.max(y1, cy + m.actualBoundingBoxDescent);
      }
      if (x0 > x1) return;
      this.textLog.push({texts, grows, box: {x: 0, y: 0, w: w * s, h: h * s},
                         ink: {x: x0, y: y0, w: x1 - x0, h: y1 - y0}, px: ctx.measureText('あ').width});
    }

    // The screen-wide grey: a CSS filter on the canvas, changed only when the value changes.
    setGrey(grey) {
      if (grey === this.grey) return;
      this.grey = grey;
      const amount = Math.max(0, Math.min(1, 1 - grey));
      this.canvas.style.filter = amount > 0 ? 'grayscale(' + amount + ')' : '';
    }
  }

  eighteen.renderer = new Renderer();
})();
