/*
 * Drives a walking figure's animator from two separate choices, the pose and the look. Connect
 * finds the animator; Man or Woman selects a pair of controllers from Manager, and In or Out then
 * applies one of them through Swap, so selecting the sex alone changes nothing on screen. Poses
 * run through m_fucn, one stored call for each state value. The pose is remembered even when no
 * animator is connected.
 */
#include "game/characters/char_anim.h"

#include "engine/scene/animator.h"
#include "engine/scene/node.h"

namespace CharAnim {

const char* ClipName(state s) {
  switch (s) {
    case state::left:
      return "left";
    case state::right:
      return "right";
    case state::walk:
      return "walk";
    case state::leftwalk:
      return "leftwalk";
    case state::front:
    case state::nothing:
      return "front";
  }
  return "front";
}

namespace {
const eng::AnimController* ControllerOf(eng::Node* n) {
  if (!n) return nullptr;
  auto* a = n->Get<eng::Animator>();
  return a ? a->Controller() : nullptr;
}
}  // namespace

void Data::Connect(eng::Node& trans) {
  m_in = ControllerOf(trans.Child(0));
  m_out = ControllerOf(trans.Child(1));
}

void Manager::Connect(eng::Node& trans) {
  if (eng::Node* man = trans.Child(0)) m_man.Connect(*man);
  if (eng::Node* woman = trans.Child(1)) m_woman.Connect(*woman);
}

// Each entry's index is the numeric value of its state, so a new pose needs a larger array and
// loop as well as a clip name. The calls capture this, so a copied Info would still play on the
// original's animator.
Info::Info() {
  for (int i = 0; i < 6; ++i) {
    state s = static_cast<state>(i);
    m_fucn[i] = [this, s] {
      if (m_anim) m_anim->Play(ClipName(s));
    };
  }
}

void Info::Connect(eng::Node& trans) {
  m_anim = trans.Get<eng::Animator>();
}

void Info::On(state s) {
  m_eCurrent = s;
  isShow = true;
  if (m_anim) m_anim->GetNode().SetActive(true);
  m_fucn[static_cast<int>(s)]();
}

void Info::Off() {
  if (m_anim) m_anim->GetNode().SetActive(false);
  isShow = false;
}

void Info::Play(state s) {
  m_eCurrent = s;
  m_fucn[static_cast<int>(s)]();
}

void Info::Turn(state s) {
  if (m_eCurrent == s) return;
  Play(s);
}

void Info::Front() {
  Turn(state::front);
}
void Info::Left() {
  Turn(state::left);
}
void Info::Right() {
  Turn(state::right);
}
void Info::Walk() {
  Turn(state::walk);
}

void Info::Man() {
  if (Manager* m = Manager::Instance()) m_data = &m->m_man;
}

void Info::Woman() {
  if (Manager* m = Manager::Instance()) m_data = &m->m_woman;
}

// The new set keeps the pose; a shown figure plays it again in the new look.
void Info::Swap(const eng::AnimController* set) {
  if (!m_anim || !set) return;
  m_anim->SetController(set);
  if (isShow) m_fucn[static_cast<int>(m_eCurrent)]();
}

void Info::In() {
  m_isIn = 0;
  if (m_data) Swap(m_data->m_in);
}

void Info::Out() {
  m_isIn = 1;
  if (m_data) Swap(m_data->m_out);
}

}  // namespace CharAnim
