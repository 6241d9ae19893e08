/*
 * Links live worlds into a stack through m_previous and empties each one as it ends.
 */
#include "game/core/world.h"

namespace game {

namespace {
World* g_current = nullptr;
}

World::World() : m_previous(g_current) {
  g_current = this;
}

World::~World() {
  Clear();
  if (g_current == this) g_current = m_previous;
}

World& World::Current() {
  if (!g_current) {
    static World fallback;  // registers itself as current
  }
  return *g_current;
}

void World::Clear() {
  while (!m_objects.empty()) m_objects.pop_back();
  while (!m_at_end.empty()) {
    // Taken off the list before it runs, so a hook may register another, which then runs next.
    auto hook = std::move(m_at_end.back());
    m_at_end.pop_back();
    hook();
  }
}

}  // namespace game
