// The calls from C++ into the browser glue (web/glue.js); each one is a function of that library.
#pragma once

#include <algorithm>
#include <string>

extern "C" {

// Drawing: pictures and fonts named once, glyph advances, one command buffer per frame.
void eighteen_js_register_picture(int id, const char* url, float w_units, float h_units);
void eighteen_js_register_font(int id, const char* name, const char* css_family, int weight,
                               const char* file);
float eighteen_js_advance(int font, float size, int code_point);
void eighteen_js_submit(const float* cmds, int count, const char* const* strings, int nstrings);

// Web Audio.
int eighteen_js_audio_load(const char* url);
int eighteen_js_audio_start(int clip, int loop, float gain);
void eighteen_js_audio_loop_region(int clip, float start, float end);
void eighteen_js_audio_gain(int voice, float gain);
void eighteen_js_audio_stop(int voice);
int eighteen_js_audio_playing(int voice);

// Device facts and switches. Strings are written into `buf` (NUL-terminated); the return value is
// the length the whole string needs, so a caller retries with a bigger buffer when it was cut.
int eighteen_js_language(char* buf, int cap);
int eighteen_js_online();
void eighteen_js_canvas_size(float* out_wh);
void eighteen_js_safe_area(float* out_trbl);
void eighteen_js_vibrate(int ms);
void eighteen_js_keep_awake(int on);
void eighteen_js_target_fps(int fps);
void eighteen_js_acceleration(float* out_xyz);
int eighteen_js_motion_state();  // 0 ready, 1 waiting, 2 absent (MotionState's order)
void eighteen_js_ask_motion(int wanted);

// The on-screen keyboard (a hidden text input).
void eighteen_js_keyboard_open(const char* initial);
void eighteen_js_keyboard_close();
int eighteen_js_keyboard_text(char* buf, int cap);
int eighteen_js_keyboard_status();

// localStorage, for the browser's stand-in cloud. get: length needed, -1 missing, -2 unavailable.
int eighteen_js_local_get(const char* key, char* buf, int cap);
int eighteen_js_local_set(const char* key, const char* value);

// House ads: the rewarded video overlay; its end calls eighteen_ad_reward_finished(earned).
void eighteen_js_ad_show_reward();

// Page: the IndexedDB-backed /Data folder, the error overlay.
void eighteen_js_prepare_data(const char* mount_point);
void eighteen_js_sync_data();
void eighteen_js_show_error(const char* text);
void eighteen_js_engine_started();
void eighteen_js_set_assets_root(const char* root);
int eighteen_js_dev_new_game();
}

namespace eng::web {

// Reads a string through one of the buffer-filling calls above.
template <typename Fn>
std::string ReadJsString(Fn&& fill) {
  std::string out(256, '\0');
  int need = fill(out.data(), static_cast<int>(out.size()));
  if (need < 0) return {};
  if (need >= static_cast<int>(out.size())) {
    out.assign(need + 1, '\0');
    need = fill(out.data(), static_cast<int>(out.size()));
    if (need < 0) return {};
  }
  out.resize(std::min<size_t>(need, out.size() - 1));
  return out;
}

}  // namespace eng::web
