// Web Audio playback: clips decoded by the browser, one gain node per voice.
#pragma once

#include "engine/platform/services.h"

namespace eng::web {

// The audio context is resumed by the page on the first touch; voices started before it wait.
class WebAudio : public AudioBackend {
 public:
  int LoadClip(const std::string& url) override;
  void SetLoopRegion(int clip, float start, float end) override;
  int Start(int clip, bool loop, float gain) override;
  void SetGain(int voice, float gain) override;
  void Stop(int voice) override;
  bool Playing(int voice) override;
};

}  // namespace eng::web
