/*
 * Forwards each playback call to the page's audio glue and keeps no state in C++: clip and voice
 * numbers come from the glue, and booleans cross as 0 or 1.
 */
#include "engine/web/web_audio.h"

#include "engine/web/web_js.h"

namespace eng::web {

int WebAudio::LoadClip(const std::string& url) {
  return eighteen_js_audio_load(url.c_str());
}

void WebAudio::SetLoopRegion(int clip, float start, float end) {
  eighteen_js_audio_loop_region(clip, start, end);
}

int WebAudio::Start(int clip, bool loop, float gain) {
  return eighteen_js_audio_start(clip, loop ? 1 : 0, gain);
}

void WebAudio::SetGain(int voice, float gain) {
  eighteen_js_audio_gain(voice, gain);
}

void WebAudio::Stop(int voice) {
  eighteen_js_audio_stop(voice);
}

bool WebAudio::Playing(int voice) {
  return eighteen_js_audio_playing(voice) != 0;
}

}  // namespace eng::web
