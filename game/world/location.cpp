#include "game/world/location.h"

#include "engine/scene/node.h"

namespace Place::Location {

void Manager::InitData() {
  for (auto& e : m_location) e->InitData();
}

void Manager::InitInfo() {
  m_current_location = 0;
  m_loading = false;
}

void Manager::LoadSave(int index) {
  m_current_location = index;
  befor = -200;
  m_loading = true;
}

void Manager::Add(std::shared_ptr<Data> e) {
  if (m_loading)
    LoadAdd(std::move(e));
  else
    CurrentAdd(std::move(e));
}

void Manager::Clear() {
  if (m_loading)
    LoadClear();
  else
    CurrentClear();
}

void Manager::LoadAdd(std::shared_ptr<Data> e) {
  m_location.push_back(std::move(e));
}

void Manager::LoadClear() {
  m_location.clear();
}

// Events at or behind the last one fired before the list was re-laid count as fired.
void Manager::CurrentAdd(std::shared_ptr<Data> e) {
  float p = e->pos;
  m_location.push_back(std::move(e));
  if (p <= befor) m_current_location = static_cast<int>(m_location.size());
}

void Manager::CurrentClear() {
  if (!m_location.empty()) {
    befor = m_current_location > 0 && m_current_location <= static_cast<int>(m_location.size())
                ? m_location[m_current_location - 1]->pos
                : -200;
    m_location.clear();
  } else {
    befor = -200;
  }
  m_current_location = 0;
}

float Manager::LocationPos() const {
  if (IsAllClearEvent()) return 0;
  float place_x = m_place_pos ? m_place_pos->Position().x : 0;
  return m_location[m_current_location]->pos + place_x;
}

// The index moves on before the event runs: an event that re-lays its own list (evening falling
// on the street) then counts itself among the fired ones. Whether that was the last is asked after
// it ran, of the list as it is then.
bool Manager::CurrentEvent() {
  if (IsAllClearEvent()) return true;
  std::shared_ptr<Data> e = m_location[m_current_location];  // alive while it re-lays the list
  ++m_current_location;
  e->Do();
  return IsAllClearEvent();
}

bool Manager::IsCharacterMove() const {
  return !IsAllClearEvent() && LocationPos() < 0;
}

bool Manager::CheckLocation(float player_x) const {
  return !IsAllClearEvent() && LocationPos() < player_x;
}

}  // namespace Place::Location
