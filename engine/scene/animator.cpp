/*
 * Plays keyframed states on a node and the nodes its track paths name. Play selects a state and
 * poses it at once; Advance moves time forward, sends the events passed on the way and poses again
 * through Apply. Event handlers may call Play during Advance, so it remembers the state it began
 * with and leaves when m_state differs. m_state points into the controller, which must outlive its
 * use here.
 */
#include "engine/scene/animator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace eng {

const AnimState* AnimController::State(std::string_view n) const {
  auto it = states.find(n);
  return it == states.end() ? nullptr : &it->second;
}

// Keeps the state name across a swap: a state so named in the new controller starts from time 0,
// otherwise the default does. A null controller stops playback but leaves m_state_name for a later
// one to pick up.
void Animator::SetController(const AnimController* controller) {
  m_controller = controller;
  std::string keep = m_state_name;
  m_state = nullptr;
  if (!controller) return;
  if (!keep.empty() && controller->State(keep))
    Play(keep);
  else if (!controller->default_state.empty())
    Play(controller->default_state);
}

bool Animator::HasState(std::string_view state) const {
  return m_controller && m_controller->State(state);
}

void Animator::Play(std::string_view state) {
  const AnimState* s = m_controller ? m_controller->State(state) : nullptr;
  if (!s) {
    Log::Write("[animator] " + GetNode().Path() + " has no state " + std::string(state));
    return;
  }
  m_state = s;
  m_state_name = s->name;
  m_time = 0;
  m_finished = false;
  m_fresh = true;
  Apply();
}

void Animator::OnNodeActivated() {
  if (m_controller && !m_controller->default_state.empty()) Play(m_controller->default_state);
}

namespace {
// Finds the keys on either side of t; keys must be non-empty and in time order. With keys at 1 and
// 3, t = 1.5 gives both, t = 0.5 the first twice and t = 4 the last twice, so values hold outside
// the keyed range.
template <class K>
std::pair<const K*, const K*> Around(const std::vector<K>& keys, float t) {
  const K* a = &keys.front();
  const K* b = &keys.front();
  for (auto& k : keys) {
    if (k.time <= t)
      a = &k, b = &k;
    else {
      b = &k;
      break;
    }
  }
  return {a, b};
}
}  // namespace

void Animator::Apply() {
  if (!m_state) return;
  for (auto& tr : m_state->tracks) {
    if (tr.keys.empty()) continue;
    Node* target = tr.path.empty() ? &GetNode() : GetNode().FindPath(tr.path);
    if (!target) continue;
    auto [a, b] = Around(tr.keys, m_time);
    float f = 0;
    if (a != b && b->time > a->time) f = (m_time - a->time) / (b->time - a->time);
    switch (tr.property) {
      case AnimTrack::Property::Sprite:
        // Pictures and the active flag cannot be blended, so the earlier key holds until the next
        // is reached.
        if (auto* sp = target->Get<Sprite>())
          sp->picture = a->sprite;
        else if (auto* im = target->Get<Image>())
          im->picture = a->sprite;
        break;
      case AnimTrack::Property::Active:
        target->SetActive(a->f > 0.5f);
        break;
      case AnimTrack::Property::Position:
        target->SetLocalPosition(Lerp(a->v, b->v, f));
        break;
      case AnimTrack::Property::Scale:
        target->SetLocalScale(Lerp(a->v, b->v, f));
        break;
      case AnimTrack::Property::Euler:
        target->SetLocalEuler(Lerp(a->v, b->v, f));
        break;
      case AnimTrack::Property::Color:
      case AnimTrack::Property::Alpha: {
        Color c = a->c;
        if (tr.property == AnimTrack::Property::Color) {
          c = {Lerp(a->c.r, b->c.r, f), Lerp(a->c.g, b->c.g, f), Lerp(a->c.b, b->c.b, f),
               Lerp(a->c.a, b->c.a, f)};
        }
        float alpha = Lerp(a->f, b->f, f);
        auto paint = [&](Color& col) {
          if (tr.property == AnimTrack::Property::Color)
            col = c;
          else
            col.a = alpha;
        };
        if (auto* sp = target->Get<Sprite>()) paint(sp->color);
        if (auto* im = target->Get<Image>()) paint(im->color);
        if (auto* lb = target->Get<Label>()) paint(lb->color);
        break;
      }
    }
    if (!GetNode().ActiveInHierarchy()) return;
  }
}

// Events in (from, to]; a state just started also fires its events at time 0.
void Animator::FireEvents(float from, float to) {
  const AnimState* state = m_state;
  for (auto& ev : state->events) {
    // The open lower bound keeps an event on a frame boundary from firing twice: one at 0.2 fires
    // for (0.1, 0.2] but not for (0.2, 0.3].
    bool hit = (ev.time > from && ev.time <= to) || (m_fresh && ev.time == 0 && from == 0);
    if (!hit) continue;
    if (ev.has_arg)
      GetNode().SendMessage(ev.method, Arg{ev.arg});
    else
      GetNode().SendMessage(ev.method);
    // A handler may have played another state or switched the node off.
    if (m_state != state || !GetNode().ActiveInHierarchy()) return;
  }
}

void Animator::Advance(float dt) {
  if (!m_state || !Enabled()) return;
  const AnimState* state = m_state;
  float from = m_time;
  float to = m_time + dt * speed;
  if (m_finished) return;
  if (state->length <= 0) {
    FireEvents(from, 0);
    m_fresh = false;
    m_finished = true;
    return;
  }
  if (to >= state->length) {
    FireEvents(from, state->length);
    m_fresh = false;
    // A handler's Play has already set the new state's time and pose, which the code below would
    // overwrite.
    if (m_state != state) return;
    if (state->loop) {
      // Wrap around, firing the events of each whole loop crossed (at most one more here).
      m_time = std::fmod(to, state->length);
      if (m_time > 0) {
        // With length 1, a step from 0.9 to 1.25 fires (0.9, 1] above, then wraps to 0.25 and
        // fires (0, 0.25]; m_fresh adds the events at exactly 0.
        m_fresh = true;
        FireEvents(0, m_time);
        m_fresh = false;
      }
      if (m_state != state) return;
      Apply();
    } else {
      m_time = state->length;
      Apply();
      // Set before Play, which clears it; in the other order the next state would not advance.
      m_finished = true;
      if (!state->next.empty() && m_state == state) Play(state->next);
    }
    return;
  }
  FireEvents(from, to);
  m_fresh = false;
  if (m_state != state) return;
  m_time = to;
  Apply();
}

}  // namespace eng
