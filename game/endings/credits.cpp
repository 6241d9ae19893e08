/*
 * Plays the credits: two pages and a thanks text follow each other through dark fades, the text
 * scrolls up, and the skip button then pulses until the player leaves. Enabling the scroll script
 * resets the pages and starts Run, which waits for each Fade in turn and ends in Beckon. The
 * thanks script stacks its texts when enabled, so Run reads their height only after the fade has
 * shown them. LeaveCredits ends it all and hands over to the title hooks.
 */
#include "game/endings/credits.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/endings/ending_data.h"
#include "game/persistence/base_data.h"

namespace Ending {

namespace {
float Dt() {
  return eng::Engine::Current().GetTime().dt;
}
void Show(eng::Node* n, bool on) {
  if (n) n->SetActive(on);
}
}  // namespace

void LeaveCredits(eng::Node* credits) {
  // The routine is stopped before anything is hidden, which also gives the skip button its resting
  // size back.
  if (auto* scroll = credits ? credits->Get<s_ending_credits_scroll>() : nullptr) scroll->Stop();
  Show(credits, false);
  Show(credits ? credits->Parent() : nullptr, false);  // the picture panel they were shown on
  BaseData::Manager::GrayView(0);
  auto& hooks = Hooks::Get();
  if (hooks.titleMusic)
    hooks.titleMusic();
  else
    eng::Log::Write("ending: the title music");
  BaseData::Manager* base = BaseData::Manager::Instance();
  if (base && base->AskCarryOver()) {
    if (hooks.carryOverQuestion)
      hooks.carryOverQuestion();
    else
      eng::Log::Write("ending: the carry-over question");
  }
}

// ---- the sequence ----------------------------------------------------------------------------

void s_ending_credits_scroll::Describe(eng::ScriptDesc<s_ending_credits_scroll>& d) {
  d.field("m_speed_ori", &s_ending_credits_scroll::m_speed_ori);
  d.field("m_speed_touch", &s_ending_credits_scroll::m_speed_touch);
  d.field("m_skip", &s_ending_credits_scroll::m_skip);
  d.field("m_develop", &s_ending_credits_scroll::m_develop);
  d.field("m_alpha", &s_ending_credits_scroll::m_alpha);
  d.field("m_thanks", &s_ending_credits_scroll::m_thanks);
  d.field("m_black", &s_ending_credits_scroll::m_black);
  d.field("m_leave", &s_ending_credits_scroll::m_leave);
}

eng::Image* s_ending_credits_scroll::Black() const {
  return m_black ? m_black->Get<eng::Image>() : nullptr;
}

void s_ending_credits_scroll::OnEnable() {
  eng::Image* black = Black();
  // The colour is recorded on the first enabling only. Fade changes its alpha, so a later reading
  // could take a half-faded value for the original. The skip button's scale is kept the same way
  // because of Beckon.
  if (black && !m_black_known) {
    m_black_ori = black->color;
    m_black_known = true;
  }
  if (m_skip) {
    if (!m_skip_known) {
      m_skip_scale = m_skip->LocalScale();
      m_skip_known = true;
    }
    m_skip->SetLocalScale(m_skip_scale);
    m_skip->SetActive(false);
    m_skip->SetActive(true);
  }
  Show(m_develop, true);
  Show(m_alpha, false);
  Show(m_thanks, false);
  Show(m_leave, false);
  if (black) black->color = m_black_ori;
  m_speed = m_speed_ori;
  m_stage = "first";
  m_start = StartRoutine(Run());
}

void s_ending_credits_scroll::Stop() {
  if (m_start) StopRoutine(m_start);
  m_start = 0;
  // Beckon may be stopped in the middle of a pulse, so the scale is put back here.
  if (m_skip && m_skip_known) m_skip->SetLocalScale(m_skip_scale);
}

eng::Routine s_ending_credits_scroll::Fade(eng::Node* from, eng::Node* to) {
  eng::Image* black = Black();
  // The alpha rises to 0.5 at 1.5 per second, a third of a second from clear, and takes as long to
  // fall. The pages swap at the darkest point. Without an image both loops are skipped and the
  // swap is immediate.
  while (black && black->color.a < 0.5f) {
    black->color.a = std::min(0.5f, black->color.a + Dt() * 1.5f);
    co_await eng::NextFrame{};
  }
  Show(from, false);
  Show(to, true);
  while (black && black->color.a > 0) {
    black->color.a = std::max(0.0f, black->color.a - Dt() * 1.5f);
    co_await eng::NextFrame{};
  }
}

eng::Routine s_ending_credits_scroll::Run() {
  co_await eng::Seconds{2};
  co_await Fade(m_develop, m_alpha);
  m_stage = "second";
  co_await eng::Seconds{2};
  co_await Fade(m_alpha, m_thanks);
  m_stage = "thanks";
  eng::Node* window = m_thanks ? m_thanks->Child(0) : nullptr;
  eng::Node* contents = window ? window->Child(0) : nullptr;
  auto* layout = m_thanks ? m_thanks->Get<s_ending_credits_thanks>() : nullptr;
  co_await eng::Seconds{1};
  if (contents && layout) {
    // For a text 20 high in a view of 10 this is 5, the mirror of the (10 - 20) / 2 = -5 that the
    // thanks script gives m_contents. The way between is 10, just what does not fit.
    float bottom = (layout->ContentsHeight() - layout->m_view) / 2;
    eng::Vec3 p = contents->LocalPosition();
    while (p.y < bottom) {
      p.y += Dt() * m_speed;
      contents->SetLocalPosition(p);
      co_await eng::NextFrame{};
    }
    // The last step may overshoot, so the text is set exactly on its end position.
    p.y = bottom;
    contents->SetLocalPosition(p);
  }
  co_await eng::Seconds{1};
  m_stage = "done";
  // Nothing moves any more: say what leaves, and let the skip button breathe beside it.
  Show(m_leave, true);
  co_await Beckon();
}

eng::Routine s_ending_credits_scroll::Beckon() {
  if (!m_skip) co_return;
  const eng::Vec3 rest = m_skip_scale;
  // This loop has no end of its own; Stop is what ends it.
  for (float t = 0;; t += Dt()) {
    // The factor swings between 1 and 1.08, starting at 1 and peaking after about 0.8 seconds.
    float k = 1 + 0.08f * (0.5f - 0.5f * std::cos(t * 4.0f));
    m_skip->SetLocalScale({rest.x * k, rest.y * k, rest.z});
    co_await eng::NextFrame{};
  }
}

// ---- the thanks ------------------------------------------------------------------------------

void s_ending_credits_thanks::Describe(eng::ScriptDesc<s_ending_credits_thanks>& d) {
  d.field("first_text", &s_ending_credits_thanks::first_text);
  d.field("second", &s_ending_credits_thanks::second);
  d.field("thrid", &s_ending_credits_thanks::thrid);
  d.field("m_contents", &s_ending_credits_thanks::m_contents);
  d.field("m_pos", &s_ending_credits_thanks::m_pos);
  d.field("m_view", &s_ending_credits_thanks::m_view);
}

void s_ending_credits_thanks::OnEnable() {
  // A block is a node whose label (on it or its first child) gives the height in pixels.
  auto height = [](eng::Node* n) -> float {
    if (!n) return 0;
    eng::Label* l = n->Get<eng::Label>();
    if (!l && n->Child(0)) l = n->Child(0)->Get<eng::Label>();
    if (l) l->fit = eng::LabelFit::Grow;  // the blocks are stacked by their texts' heights
    return l ? l->PreferredHeight() : 0;
  };
  float p = height(first_text), q = height(second), r = height(thrid);
  auto place = [](eng::Node* n, float y) {
    if (!n) return;
    eng::Vec3 v = n->LocalPosition();
    v.y = y;
    n->SetLocalPosition(v);
  };
  // Heights in pixels become scene units at 0.01. Blocks of 300, 500 and 200 put the second at -3
  // and the third at -8, with a total of 10. A missing block counts as 0.
  place(second, -0.01f * p);
  place(thrid, -0.01f * (p + q));
  m_height = 0.01f * (p + q + r);
  place(m_pos, m_height / 2);
  // Lines the text's top up with the view's top: with a total of 10 and a view of 6 the centre
  // goes to -2, and the top, 5 higher, to 3, half the view.
  place(m_contents, (m_view - m_height) / 2);
}

void s_ending_credits_skip::Describe(eng::ScriptDesc<s_ending_credits_skip>& d) {
  d.field("m_credits", &s_ending_credits_skip::m_credits);
}

void s_ending_credits_skip::OnRelease() {
  LeaveCredits(m_credits);
}

ENG_SCRIPT(s_ending_credits_scroll);
ENG_SCRIPT(s_ending_credits_thanks);
ENG_SCRIPT(s_ending_credits_skip);

}  // namespace Ending
