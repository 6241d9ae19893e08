// The step queue: every scripted action runs through it, one at a time; while it is busy the
// world stands still.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/core/world.h"
#include "game/queue/step.h"

namespace Action {

class Manager : public game::Single<Manager> {
 public:
  // Runs the queue one tick: at most one step begins per tick.
  void Update();
  // Empties both queues and forgets the current step (new game, loaded game).
  void InitInfo();
  void Add(std::unique_ptr<iData> step);
  // Releases the current step when its kind is `name`; otherwise logs and returns false.
  bool Next(std::string_view name);
  // Busy: a current step that waits, or steps queued. Deferred steps do not count.
  bool isWait() const;
  bool CheckCurrent(std::string_view name) const;
  // Holds a step back until the scene mover's don't-move timer runs out.
  void DontMoveUpdate(std::unique_ptr<iData> step);
  // Moves every deferred step, in order, to the end of the queue.
  void EnqueueUpdater();

  // For dumps and tests.
  const iData* Current() const { return m_current.get(); }
  size_t QueuedCount() const { return m_updater.size(); }
  size_t DeferredCount() const { return m_wating_update.size(); }
  std::string StateJson() const;
  // Told of every step as it begins (developer tools and scenario tests).
  void SetObserver(std::function<void(const iData&)> observer) { m_observer = std::move(observer); }

 private:
  std::deque<std::unique_ptr<iData>> m_updater;
  std::deque<std::unique_ptr<iData>> m_wating_update;
  std::unique_ptr<iData> m_current;
  std::function<void(const iData&)> m_observer;
};

}  // namespace Action
