/*
 * Assembles the browser's services into one Platform and gives cloud and ads a way to deliver
 * callbacks through the running engine's queue.
 */
#include "engine/web/web_platform.h"

#include "engine/app/engine.h"
#include "engine/platform/headless.h"
#include "engine/web/web_audio.h"
#include "engine/web/web_device.h"
#include "engine/web/web_js.h"
#include "engine/web/web_keyboard.h"
#include "engine/web/web_render.h"
#include "engine/web/web_services.h"

namespace eng::web {

void PostToEngine(std::function<void()> fn) {
  if (Engine::HasCurrent()) Engine::Current().Post(std::move(fn));
}

Platform MakeWebPlatform(const WebPlatformConfig& config) {
  // The engine is looked up at each post, not now, so the platform can be built before an engine
  // exists; work posted while none runs is dropped, and its callback never comes.
  PostFn post = [](std::function<void()> fn) { PostToEngine(std::move(fn)); };
  Platform p;
  p.render = std::make_unique<WebRenderBackend>();
  p.audio = std::make_unique<WebAudio>();
  // IndexedDB only keeps what a sync copies out of memory, so every write asks for one.
  p.storage = std::make_unique<FileStorage>(config.data_dir, [] { eighteen_js_sync_data(); });
  p.device = std::make_unique<WebDevice>(config.version);
  p.keyboard = std::make_unique<WebKeyboard>();
  p.cloud = std::make_unique<WebCloudSaves>(post);
  p.ads = std::make_unique<WebAds>(post);
  p.clock = std::make_unique<SystemClock>();
  return p;
}

}  // namespace eng::web
