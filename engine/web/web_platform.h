// Builds the platform of the browser game: every service backed by the page.
#pragma once

#include <string>

#include "engine/platform/services.h"

namespace eng::web {

struct WebPlatformConfig {
  std::string version;             // shown by Device::AppVersion
  std::string data_dir = "/Data";  // the IndexedDB-backed folder, already mounted and loaded
};

// Callbacks of the services go through the running engine's queue (Engine::Current().Post).
Platform MakeWebPlatform(const WebPlatformConfig& config);

// Queues `fn` on the running engine; dropped when no engine runs.
void PostToEngine(std::function<void()> fn);

}  // namespace eng::web
