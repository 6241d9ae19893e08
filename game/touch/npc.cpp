// The people the player meets and their text records.
#include "game/touch/npc.h"


namespace GameData::NPC {

bool Manager::LoadXml(std::string*) {
  return true;
}
const Data* Manager::Find(std::string_view name) const {
  auto it = m_dic.find(name);
  return it == m_dic.end() ? nullptr : &it->second;
}

}  // namespace GameData::NPC

namespace Touch::NPC {

Base::~Base() = default;
void Base::InitData() {
  Data::InitData();
}
void Base::Create() {
  Show(true);
}
void Base::Show(bool isActive) {
  Data::Show(isActive);
}
void Base::Do() {}
void Base::InitText() {}
void Base::SignInit() {}
void Base::SignText(const std::string&) {}
void Base::SignOff() {}
eng::Vec3 Base::SignPos() const {
  return m_sign_pos;
}

void Fortuneteller::Create() {
  Show(true);
}
void Fortuneteller::Show(bool isActive) {
  Base::Show(isActive);
}
void Fortuneteller::Do() {}
void Fortuneteller::End() {
  SignOff();
}

}  // namespace Touch::NPC
