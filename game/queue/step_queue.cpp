/*
 * Runs queued steps one after another, beginning at most one per Update. Add puts a step at the
 * back; Update takes the front one, calls its Do and keeps it as m_current for as long as its
 * isWait is set. Next, given the matching kind name, clears that flag so that a later Update lets
 * go of the step. Deferred steps sit in a second queue until EnqueueUpdater moves them over.
 */
#include "game/queue/step_queue.h"

#include "engine/core/log.h"

namespace Action {

void Manager::Update() {
  if (!m_current) {
    if (m_updater.empty()) return;
    m_current = std::move(m_updater.front());
    m_updater.pop_front();
    // Do may add steps (they go to the back) or reset the queue (InitInfo drops this step).
    iData* running = m_current.get();
    if (m_observer) m_observer(*running);
    running->Do();
    // Only the address is compared, as the step may already be destroyed here.
    if (m_current.get() != running) return;
  }
  // A step released by Next is dropped here, and its successor begins on a later tick.
  if (!m_current->isWait) m_current.reset();
}

void Manager::InitInfo() {
  m_updater.clear();
  m_wating_update.clear();
  m_current.reset();
}

void Manager::Add(std::unique_ptr<iData> step) {
  if (step) m_updater.push_back(std::move(step));
}

bool Manager::Next(std::string_view name) {
  if (!m_current) return false;
  if (name == m_current->KindName()) {
    m_current->isWait = false;
    return true;
  }
  eng::Log::Write("[Action] Next " + std::string(name) + " while " + m_current->KindName() +
                  " is current");
  return false;
}

bool Manager::isWait() const {
  return (m_current && m_current->isWait) || !m_updater.empty();
}

bool Manager::CheckCurrent(std::string_view name) const {
  return m_current && name == m_current->KindName();
}

void Manager::DontMoveUpdate(std::unique_ptr<iData> step) {
  if (step) m_wating_update.push_back(std::move(step));
}

void Manager::EnqueueUpdater() {
  while (!m_wating_update.empty()) {
    m_updater.push_back(std::move(m_wating_update.front()));
    m_wating_update.pop_front();
  }
}

std::string Manager::StateJson() const {
  std::string current = m_current ? std::string("\"") + m_current->KindName() + "\"" : "null";
  return "{\"current\":" + current +
         ",\"waiting\":" + (m_current && m_current->isWait ? "true" : "false") +
         ",\"queued\":" + std::to_string(m_updater.size()) +
         ",\"deferred\":" + std::to_string(m_wating_update.size()) + "}";
}

}  // namespace Action
