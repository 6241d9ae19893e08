/*
 * Holds the behaviour of the shared widgets: a warning popup that can also ask a yes/no question,
 * an eased flight for icons, a scrolling text box with a position marker, and press feedback for
 * buttons. The popup's state is mostly which of its nodes are active, and its text is rewritten by
 * a routine that Active starts. The scroll box needs Connect first, to measure the mask and the
 * marker, then Open for each text, which computes the travel that SetCursor and MoveToBottom rely
 * on.
 */
#include "game/views/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/animator.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "game/content/manager.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"

// ---- s_warning --------------------------------------------------------------------------------

void s_warning::Describe(eng::ScriptDesc<s_warning>& d) {
  d.field("m_text", &s_warning::m_text);
  d.field("m_image", &s_warning::m_image);
  d.field("m_yes", &s_warning::m_yes);
  d.field("m_no", &s_warning::m_no);
}
ENG_SCRIPT(s_warning);

bool s_warning::isActive() const {
  return GetNode().ActiveInHierarchy();
}

void s_warning::Active(std::function<void()> callback, bool isTouch, const std::string& text,
                       bool noDot) {
  // ActiveSelf also counts a popup that is switched on under a hidden parent, whereas isActive
  // requires the parents to be shown too. The first warning keeps its callback and its touch
  // setting; the new ones are dropped.
  if (GetNode().ActiveSelf()) {
    // A second warning over the first says that something went wrong.
    m_string = TextData::Manager::Instance().Code("literal_error");
    return;
  }
  GetNode().SetActive(true);
  // The image is also the permission to close by touch: OnPress does nothing while it is off.
  if (m_image) m_image->SetActive(isTouch);
  ShowAnswers(false);
  m_close = std::move(callback);
  m_string = text;
  if (GetNode().ActiveInHierarchy()) StartRoutine(TextRoutine(noDot));
}

void s_warning::Close() {
  GetNode().SetActive(false);
}

void s_warning::ShowAnswers(bool on) {
  if (m_yes) m_yes->SetActive(on);
  if (m_no) m_no->SetActive(on);
  // Hiding the buttons drops both callbacks, so an old question's answers cannot run for a later
  // one.
  if (!on) m_onYes = m_onNo = nullptr;
}

bool s_warning::Ask(const std::string& text, std::function<void()> yes, std::function<void()> no) {
  if (GetNode().ActiveSelf() || !m_yes || !m_no) return false;
  // Active clears the answer callbacks through ShowAnswers(false), so they are stored only after
  // it. Passing isTouch as false keeps a press on the popup from closing it without an answer.
  Active(nullptr, false, text, true);
  ShowAnswers(true);
  m_onYes = std::move(yes);
  m_onNo = std::move(no);
  return true;
}

bool s_warning::IsAsking() const {
  return GetNode().ActiveInHierarchy() && m_yes && m_yes->ActiveSelf();
}

void s_warning::Answer(bool yes) {
  if (!IsAsking()) return;
  // The callback is copied first because ShowAnswers(false) clears the members. It runs last, with
  // the popup already closed, so it may itself open a new warning or question.
  std::function<void()> then = yes ? m_onYes : m_onNo;
  ShowAnswers(false);
  GetNode().SetActive(false);
  if (then) then();
}

void s_warning_answer::Describe(eng::ScriptDesc<s_warning_answer>& d) {
  d.field("m_warning", &s_warning_answer::m_warning);
  d.field("m_yes", &s_warning_answer::m_yes);
}
ENG_SCRIPT(s_warning_answer);

void s_warning_answer::OnRelease() {
  if (auto* w = m_warning ? m_warning->Get<s_warning>() : nullptr) w->Answer(m_yes);
}

void s_warning::ActiveTouch() {
  if (m_image) m_image->SetActive(true);
}

void s_warning::OnPress() {
  if (!m_image || !m_image->ActiveSelf()) return;
  GetNode().SetActive(false);
  if (m_close) m_close();
}

eng::Routine s_warning::TextRoutine(bool noDot) {
  static const std::string kDots = "....";
  // The dots run from none to four and start over, a cycle of five ticks or about half a second.
  // The loop goes on with noDot as well, because m_string is read again on each tick and may have
  // changed.
  for (int dots = 0;; dots = (dots + 1) % 5) {
    if (m_text) m_text->text = noDot ? m_string : m_string + kDots.substr(0, dots);
    co_await eng::Seconds{0.1f};
  }
}

// ---- Util::Scroll -----------------------------------------------------------------------------

namespace Util {

bool FlyToward(eng::Node& icon, const eng::Vec3& target, float speed, float near) {
  eng::Vec3 p = icon.Position();
  float dt = eng::Engine::HasCurrent() ? eng::Engine::Current().GetTime().dt : 0;
  // The step is a share of the distance left, so the icon slows as it nears: at speed 5 and a
  // frame of 0.02 s it covers a tenth of the rest. With no current engine the frame time is 0 and
  // the icon stays put.
  float k = std::min(1.0f, speed * dt);
  p.x += (target.x - p.x) * k;
  p.y += (target.y - p.y) * k;
  icon.SetPosition(p);
  return std::hypot(target.x - p.x, target.y - p.y) < near;
}

void Scroll::Connect(eng::Node& view) {
  m_view = &view;
  m_scrollRect = view.Get<eng::ScrollArea>();
  m_contents = view.Child(0);
  m_text = m_contents && m_contents->Child(0) ? m_contents->Child(0)->Get<eng::Label>() : nullptr;
  m_cursor = view.Child(1) ? view.Child(1)->Child(0) : nullptr;
  // Half the mask height is kept from here because Open sets the viewport's height back to it for
  // each text.
  m_mask_half = m_scrollRect ? m_scrollRect->viewport.y * 0.5f : 0;
  m_cursor_top = m_cursor ? m_cursor->LocalPosition().y : 0;
  m_cursor_bot = m_cursor_top - m_cursor_dis;
  isOpen = false;
}

void Scroll::Open(const std::string& text) {
  if (m_cursor) {
    eng::Vec3 p = m_cursor->LocalPosition();
    m_cursor->SetLocalPosition({p.x, m_cursor_top, p.z});
  }
  isOpen = true;
  if (!m_text || !m_contents) return;
  m_text->text = text;
  m_text->fit = eng::LabelFit::Grow;  // the scroll grows with the text
  // The label sits in canvas units (x 0.01) inside the content.
  float width = m_text->size.x * 0.01f;
  float height = m_text->PreferredHeight() * 0.01f;
  // How far the content's centre travels to either side of the middle. A text 10 high under a mask
  // 4 high gives 5 - 2 = 3, so the content starts at -3 and reaches the bottom at +3. Zero or less
  // means that the text fits, and then dragging and the marker are switched off.
  m_contents_half = height * 0.5f - m_mask_half;
  eng::Vec3 p = m_contents->LocalPosition();
  m_contents->SetLocalPosition({p.x, -m_contents_half, p.z});
  bool taller = m_contents_half > 0;
  if (m_scrollRect) {
    m_scrollRect->content = m_contents;
    m_scrollRect->content_size = {width, height};
    m_scrollRect->viewport.y = m_mask_half * 2;
    m_scrollRect->Rebase();
    m_scrollRect->SetEnabled(taller);
  }
  // Marker travel per unit of content travel; the test on taller also keeps the division away from
  // zero.
  m_cursor_ratio = taller ? m_cursor_dis / (2 * m_contents_half) : 0;
  if (m_cursor) {
    m_cursor->SetActive(taller);
    if (taller) SetCursor();
  }
}

void Scroll::SetCursor() {
  if (!m_cursor || !m_contents) return;
  // With a content half of 3 and a marker travel of 2 the ratio is 1/3: content at -3 gives 0, at
  // 0 gives -1 and at +3 gives -2. The clamp holds the marker within its track when the content is
  // pulled past either end.
  float y = m_cursor_ratio * (m_contents_half - m_contents->LocalPosition().y) - m_cursor_dis;
  y = std::clamp(y, m_cursor_bot, m_cursor_top);
  eng::Vec3 p = m_cursor->LocalPosition();
  m_cursor->SetLocalPosition({p.x, y, p.z});
}

// The test comes after the move, so the content may end up to one step beyond the bottom. A text
// that fits has a negative half and starts above it, so the first upward step already returns
// true.
bool Scroll::MoveToBottom(float step) {
  if (!isOpen || !m_contents) return true;
  eng::Vec3 p = m_contents->LocalPosition();
  p.y += step;
  m_contents->SetLocalPosition(p);
  return p.y > m_contents_half;
}

void Scroll::Off() {
  isOpen = false;
  if (m_text) m_text->text.clear();
  if (m_cursor) m_cursor->SetActive(false);
}

void Scroll::SendMessage(const std::string& name) {
  if (m_view) m_view->SendMessage(name);
}

bool Scroll::Draggable() const {
  return m_scrollRect && m_scrollRect->Enabled();
}

}  // namespace Util

// ---- s_click ----------------------------------------------------------------------------------

void s_click::Describe(eng::ScriptDesc<s_click>& d) {
  d.field("m_isSprite", &s_click::m_isSprite);
  d.field("m_data", &s_click::m_data);
}
ENG_SCRIPT(s_click);

void s_click::Start() {
  m_isWait = m_data == 1;
  m_isSound_down = m_data == 2;
  if (m_isSprite && GetNode().Get<eng::Sprite>()) {
    // Set only when the node has a sprite, which is why the handlers below use the sprite without
    // checking it again.
    m_sp = &GetNode();
    GetNode().Get<eng::Sprite>()->SetEnabled(false);
  }
}

void s_click::OnPress() {
  // While the queue waits, a wait button shows no highlight on a press.
  if (m_isWait && Action::Manager::Instance() && Action::Manager::Instance()->isWait()) return;
  if (m_sp) m_sp->Get<eng::Sprite>()->SetEnabled(true);
  if (m_isSound_down)
    if (Sound::Manager* sound = Sound::Manager::Instance()) sound->ClickDown();
}

void s_click::OnRelease() {
  if (m_sp) m_sp->Get<eng::Sprite>()->SetEnabled(false);
  // These buttons already made their sound on the press.
  if (m_isSound_down) return;
  if (Sound::Manager* sound = Sound::Manager::Instance())
    m_isWait ? sound->ClickUp_Wait() : sound->ClickUp_NoWait();
}

// A finger that slides off the button still takes the highlight away.
void s_click::OnReleaseAny() {
  if (m_sp) m_sp->Get<eng::Sprite>()->SetEnabled(false);
}
