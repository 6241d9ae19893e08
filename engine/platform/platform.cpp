#include "engine/platform/services.h"

// The backend's full type makes unique_ptr<RenderBackend> destructible here.
#include "engine/render/backend.h"

namespace eng {

Platform::Platform() = default;
Platform::Platform(Platform&&) noexcept = default;
Platform& Platform::operator=(Platform&&) noexcept = default;
Platform::~Platform() = default;

}  // namespace eng
