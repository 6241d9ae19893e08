// The location events of a place: two ordered lists (pass-by and walk-to) and the list container
// that knows which event is next.
#pragma once

#include <memory>
#include <vector>

namespace eng {
class Node;
}

namespace Place::Location {

// One event placed along a place; `pos` is relative to the place's x.
class Data {
 public:
  virtual ~Data() = default;
  virtual void InitData() = 0;  // sets pos, finds what the event acts on
  virtual void Do() {}
  float pos = 0;
};

class Manager {
 public:
  explicit Manager(eng::Node* place = nullptr) : m_place_pos(place) {}
  void SetPlace(eng::Node* place) { m_place_pos = place; }

  void InitData();
  // Every lay-out of the place: back to the first event, adding in the current mode.
  void InitInfo();
  void LoadSave(int index);
  void Current() { m_loading = false; }

  // The place classes always add and clear through these; the mode decides what they do.
  void Add(std::shared_ptr<Data> e);
  void Clear();
  void LoadAdd(std::shared_ptr<Data> e);
  void LoadClear();
  void CurrentAdd(std::shared_ptr<Data> e);
  void CurrentClear();

  float LocationPos() const;
  // Runs the next event and moves on; true when that was the last one.
  bool CurrentEvent();
  bool IsAllClearEvent() const { return m_current_location >= static_cast<int>(m_location.size()); }
  // A pending event lies left of the stop line (x = 0) / of the player's x.
  bool IsCharacterMove() const;
  bool CheckLocation(float player_x) const;

  int Index() const { return m_current_location; }
  const std::vector<std::shared_ptr<Data>>& Events() const { return m_location; }
  size_t Size() const { return m_location.size(); }
  float Befor() const { return befor; }

 private:
  std::vector<std::shared_ptr<Data>> m_location;
  int m_current_location = 0;
  eng::Node* m_place_pos = nullptr;
  float befor = -200;
  bool m_loading = true;
};

}  // namespace Place::Location
