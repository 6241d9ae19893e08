/*
 * Moves the icons of the in-game album with physics and frame-by-frame routines. InitData must
 * come first: it fills m_dic_endings, by slot name, with the icons that all later steps use. For
 * an announcement, PlayOverlap fades in the endings already got, SetMoverCenter puts a copy of the
 * chosen icon in the middle as a moving body, and PlayMoveBack slides it into its slot. InitInfo
 * and UpdateList form a second path, which drops every icon and waits until each has returned
 * home.
 */
#include "game/endings/ingame_album.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/endings/ending_manager.h"
#include "game/persistence/base_data.h"

namespace Ending {

namespace {
// Needs a running engine, as Engine::Current is used without a test.
float Dt() {
  return eng::Engine::Current().GetTime().dt;
}
// A node may carry a Sprite, an Image or both; whichever it has is faded.
void Alpha(eng::Node* n, float a) {
  if (!n) return;
  if (auto* s = n->Get<eng::Sprite>()) s->color.a = a;
  if (auto* i = n->Get<eng::Image>()) i->color.a = a;
}
void Simulate(eng::Node* n, bool on) {
  if (auto* b = n ? n->Get<eng::Body>() : nullptr) {
    b->simulated = on;
    // The speed is cleared too, so a body switched on again later does not carry on with its old
    // motion.
    if (!on) b->velocity = {0, 0};
  }
}
}  // namespace

// A caller must hide its own node before this, or that node still counts as open and the view
// stays.
void HideViewWhenEmpty(eng::Node* view) {
  if (!view) return;
  for (int i = 0; i < view->ChildCount(); ++i)
    if (view->Child(i)->ActiveSelf()) return;
  view->SetActive(false);
}

void s_Ingame_album_elem::OnHit(eng::Node& other) {
  // Bodies that are switched off are ignored, so an icon on its way home is not pushed or counted
  // again.
  if (!m_body || !m_body->simulated || other.Name() != "bottom") return;
  // A force of 200 adds 2 to the sideways speed at each hit. The third hit also sends the icon
  // home, which clears that speed.
  m_body->velocity.x += m_force * 0.01f;
  if (++m_count >= 3) GoHome();
}

// Physics is turned off first, since from here Update sets the position itself and the body would
// work against it.
void s_Ingame_album_elem::GoHome() {
  m_body->simulated = false;
  m_body->velocity = {0, 0};
  m_returning = true;
}

void s_Ingame_album_elem::Update() {
  // One that comes to rest before its third bounce (on another icon, say) goes home all the same.
  if (m_body && m_body->simulated && !m_home) {
    eng::Vec3 p = GetNode().LocalPosition();
    // At rest means that x and y together moved less than 0.002 since the last update. Larger
    // movement resets the timer, so the half second must be unbroken.
    bool still = std::abs(p.x - m_last.x) + std::abs(p.y - m_last.y) < 0.002f;
    m_last = p;
    m_still = still ? m_still + eng::Engine::Current().GetTime().dt : 0;
    if (m_still > 0.5f) GoHome();
  }
  if (!m_returning) return;
  eng::Vec3 p = GetNode().LocalPosition();
  // Covers 5% of the remaining way per update, so the speed depends on the frame rate; 4.5 units
  // take about 164 updates.
  p = p + (m_zero - p) * 0.05f;
  // The steps shrink with the distance, so the last 0.001 is skipped and the exact place is set.
  // m_home then lets UpdateList finish.
  if (std::abs(p.x - m_zero.x) < 0.001f && std::abs(p.y - m_zero.y) < 0.001f) {
    p = m_zero;
    m_returning = false;
    m_home = true;
  }
  GetNode().SetLocalPosition(p);
}

// Restarts the bounce and rest counters and lets the icon fall from height 4.5 in its slot's
// coordinates. `force` is kept for the pushes in OnHit.
void s_Ingame_album_elem::Drop(float x, float force) {
  m_count = 0;
  m_still = 0;
  m_force = force;
  m_home = false;
  GetNode().SetActive(true);
  GetNode().SetLocalPosition({x, 4.5f, m_zero.z});
  if (m_body) m_body->simulated = true;
}

void s_Ingame_album::Describe(eng::ScriptDesc<s_Ingame_album>& d) {
  d.field("m_normal", &s_Ingame_album::m_normal);
  d.field("m_special", &s_Ingame_album::m_special);
  d.field("m_ending_mover", &s_Ingame_album::m_ending_mover);
  d.field("m_patten", &s_Ingame_album::m_patten);
  d.field("m_backgound", &s_Ingame_album::m_backgound);
  d.field("m_mover_radius", &s_Ingame_album::m_mover_radius);
}

void s_Ingame_album::InitData() {
  m_dic_endings.clear();
  for (eng::Node* group : {m_normal, m_special}) {
    for (int i = 0; group && i < group->ChildCount(); ++i) {
      eng::Node* slot = group->Child(i);
      eng::Node* icon = slot->Child(0);
      if (!icon) continue;
      // The collider and body are added only where the scene has none, so a repeated call does not
      // stack components.
      if (!icon->Get<eng::CircleCollider>()) icon->Add<eng::CircleCollider>().radius = 0.3f;
      auto* body = icon->Get<eng::Body>();
      if (!body) body = &icon->Add<eng::Body>();
      body->restitution = 0.6f;
      body->simulated = false;
      auto* elem = icon->Get<s_Ingame_album_elem>();
      if (!elem) {
        eng::Log::Write("[Error] in-game album icon without its script " + slot->Name());
        continue;
      }
      elem->m_body = body;
      elem->m_album = this;
      // The place the icon returns to after a fall, so InitData must run while the icon still sits
      // in its slot.
      elem->m_zero = icon->LocalPosition();
      // Slots are named after the endings; Icon and the lookup in the saved record both rely on
      // that.
      m_dic_endings[slot->Name()] = elem;
      icon->SetActive(false);
    }
  }
  if (m_ending_mover) m_ending_mover->SetActive(false);
  m_ready = true;
}

eng::Node* s_Ingame_album::Icon(const std::string& name) const {
  auto it = m_dic_endings.find(name);
  return it == m_dic_endings.end() ? nullptr : &it->second->GetNode();
}

// Hides every icon, waits one frame, then shows the got ones with physics off and lists them in
// m_aquire.
eng::Routine s_Ingame_album::aquireEnding() {
  for (auto& [name, elem] : m_dic_endings) elem->GetNode().SetActive(false);
  co_await eng::NextFrame{};
  m_aquire.clear();
  BaseData::Manager* base = BaseData::Manager::Instance();
  for (auto& [name, elem] : m_dic_endings) {
    if (!base || !base->m_cloud.m_EndingData.Find(name)) continue;
    elem->GetNode().SetActive(true);
    Simulate(&elem->GetNode(), false);
    m_aquire.push_back(&elem->GetNode());
  }
}

eng::Routine s_Ingame_album::coEndingOverlap() {
  // Awaited before the fade, because the loop needs m_aquire complete.
  co_await aquireEnding();
  GetNode().SetActive(true);
  for (float a = 0; a < 1;) {
    // Alpha grows by the frame time, so the fade lasts one second at any frame rate; min stops it
    // at exactly 1.
    a = std::min(1.0f, a + Dt());
    Alpha(m_patten, a);
    Alpha(m_backgound, a);
    for (eng::Node* n : m_aquire) Alpha(n, a);
    co_await eng::NextFrame{};
  }
}

void s_Ingame_album::PlayOverlap() {
  GetNode().SetActive(true);
  StartRoutine(coEndingOverlap());
}

void s_Ingame_album::SetMoverCenter(const std::string& name) {
  // Stored even when the icon is missing, for coMoveMoverToOriPos looks it up again.
  m_select = name;
  eng::Node* icon = Icon(name);
  if (!m_ending_mover || !icon) return;
  if (auto* to = m_ending_mover->Get<eng::Sprite>())
    if (auto* from = icon->Get<eng::Sprite>()) to->picture = from->picture;
  if (auto* c = m_ending_mover->Get<eng::CircleCollider>()) c->radius = m_mover_radius;
  // The scene's scale is kept on the first use only, with x of 0 meaning not yet kept. Each slide
  // home shrinks the mover, so without this the next ending would start small.
  if (m_mover_scale.x == 0) m_mover_scale = m_ending_mover->LocalScale();
  m_ending_mover->SetLocalScale(m_mover_scale);
  m_ending_mover->SetActive(true);
  m_ending_mover->SetLocalPosition({0, 0, icon->LocalPosition().z});
  Simulate(m_ending_mover, true);
}

eng::Routine s_Ingame_album::coMoveMoverToOriPos() {
  eng::Node* icon = Icon(m_select);
  if (!m_ending_mover || !icon) co_return;
  Simulate(m_ending_mover, false);
  // World positions are used because the mover and the icon need not share a parent.
  eng::Vec3 target = icon->Position();
  while (true) {
    eng::Vec3 p = m_ending_mover->Position();
    eng::Vec3 d = target - p;
    if (std::abs(d.x) < 0.01f && std::abs(d.y) < 0.01f) break;
    // Moves 5% of the rest per frame: from 3 units away it takes about 112 frames to get within
    // 0.01 on both axes.
    m_ending_mover->SetPosition(p + d * 0.05f);
    // It shrinks into its slot as it goes.
    eng::Vec3 s = m_ending_mover->LocalScale();
    m_ending_mover->SetLocalScale(s + (icon->LocalScale() - s) * 0.05f);
    co_await eng::NextFrame{};
  }
  // The mover is swapped for the real icon, which then fades in over one second.
  m_ending_mover->SetActive(false);
  icon->SetActive(true);
  Simulate(icon, false);
  for (float a = 0; a < 1;) {
    a = std::min(1.0f, a + Dt());
    Alpha(icon, a);
    co_await eng::NextFrame{};
  }
}

void s_Ingame_album::PlayMoveBack() {
  StartRoutine(coMoveMoverToOriPos());
}

void s_Ingame_album::InitInfo() {
  if (eng::Node* view = GetNode().Parent()) view->SetActive(true);
  GetNode().SetActive(true);
  // Takes every icon, got or not; UpdateList drops exactly this list.
  m_show.clear();
  for (auto& [name, elem] : m_dic_endings) m_show.push_back(elem);
}

eng::Routine s_Ingame_album::UpdateList() {
  eng::Random& random = eng::Engine::Current().GetRandom();
  for (s_Ingame_album_elem* elem : m_show) {
    // A short random pause before each drop spreads the icons out in time.
    co_await eng::Seconds{random.Range(0.01f, 0.09f)};
    elem->Drop(static_cast<float>(random.Range(-3, 4)), random.Range(0, 2) ? 200.0f : -200.0f);
  }
  // Waits until the last icon is home. Drop clears m_home, so an icon still falling holds this
  // back.
  co_await eng::Until{[this] {
    for (auto* e : m_show)
      if (!e->IsHome()) return false;
    return true;
  }};
  eng::Log::Write("끝났다.");
}

void s_Ingame_album::Close() {
  // The album is hidden first so that HideViewWhenEmpty does not count it as open.
  GetNode().SetActive(false);
  HideViewWhenEmpty(GetNode().Parent());
}

ENG_SCRIPT(s_Ingame_album);
ENG_SCRIPT(s_Ingame_album_elem);

}  // namespace Ending
