#include "game/views/bubbles.h"

#include <algorithm>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/animator.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/views/view_manager.h"

namespace GameUI {

namespace {

// Labels sit in canvas units, a hundredth of a world unit.
constexpr float kCanvasScale = 0.01f;
// The talk bubble's pointer: how far from the box's middle it sits, its turn to point down, and
// the turn about y that mirrors it.
constexpr float kPointerX = 1.5f;
constexpr float kPointerTurn = 270;
constexpr float kMirrored = 180;
// A bubble keeps this far inside the view's edge.
constexpr float kEdgeMargin = 0.1f;
// The talk box's lower edge sinks this far into the bottom cap; the pieces overlap by kSeam so
// that no gap shows between them.
constexpr float kBoxIntoBottom = 0.5f;
constexpr float kSeam = 0.1f;
// The thought cloud sits this far left of the head, so its tail points down at it.
constexpr float kCloudLeft = 0.6f;
// The item bubble's cap comes down this far over its text box.
constexpr float kItemCapOverlap = 0.2f;
// A sign's text wraps past kSignTextMax (world units), or past kSignTextWide when that would
// take more than kSignTallLines lines; its box keeps kSignPadding beside the text and is never
// narrower than its pointer with the caps' rounded ends.
constexpr float kSignTextMax = 3.4f;
constexpr float kSignTextWide = 4.2f;
constexpr size_t kSignTallLines = 3;
constexpr float kSignPadding = 0.2f;
constexpr float kSignMin = 1.2f;
// A merchant's offer wraps past kItemTextMax, or past kItemTextWide when that would take more
// than kItemTallLines lines; its box keeps kItemPadding beside the text and is never narrower
// than its two answers. Its top stays kItemUnderBar below the top bar's lower edge (kBarBottom).
constexpr float kItemTextMax = 5.0f;
constexpr float kItemTextWide = 6.4f;
constexpr size_t kItemTallLines = 3;
constexpr float kItemPadding = 0.3f;
constexpr float kItemMin = 4.0f;
constexpr float kBarBottom = 3.4f;
constexpr float kItemUnderBar = 0.08f;
// The highlighted sprite's order, just above the highlight's dim (order 50).
constexpr int kRaisedOrder = 51;

// Accepts null, so the Connect methods can chain child lookups without checking each link.
eng::Label* LabelAt(eng::Node* n) {
  return n ? n->Get<eng::Label>() : nullptr;
}

// A sprite's size in its node's local frame (its node's scale applied).
eng::Vec2 SpriteSize(const eng::Node* n) {
  if (!n) return {};
  const eng::Sprite* s = n->Get<eng::Sprite>();
  if (!s || !s->picture) return {};
  eng::Vec3 sc = n->LocalScale();
  return {s->picture->size.x * sc.x, s->picture->size.y * sc.y};
}

// How far a piece's picture reaches below and above its node's y, in its parent's frame.
eng::Vec2 Extent(const eng::Node* n) {
  const eng::Sprite* s = n ? n->Get<eng::Sprite>() : nullptr;
  if (!s || !s->picture) return {};
  // The result is {bottom, top}: at y 1 with height 0.6 and a pivot of 0.5 it is {0.7, 1.3}.
  float h = SpriteSize(n).y, y = n->LocalPosition().y;
  return {y - h * s->picture->pivot.y, y + h * (1 - s->picture->pivot.y)};
}

void SetLocalY(eng::Node* n, float y) {
  if (!n) return;
  eng::Vec3 p = n->LocalPosition();
  p.y = y;
  n->SetLocalPosition(p);
}

// Moves a bubble to a world point in the plane; its depth stays the view's, so the view's
// buttons keep taking presses before the world behind.
void PlaceAt(eng::Node* n, eng::Vec3 world) {
  if (!n) return;
  // Read before SetPosition, which overwrites the whole position, including this depth.
  float z = n->LocalPosition().z;
  n->SetPosition(world);
  eng::Vec3 p = n->LocalPosition();
  p.z = z;
  n->SetLocalPosition(p);
}

// The label's wrapped height in world units: labels sit in canvas units (x 0.01).
float BoxHeight(const eng::Label* label) {
  return label ? label->PreferredHeight() * kCanvasScale : 0;
}

// With no queue instance this does nothing, so the views also run without one.
void Release(std::string_view step) {
  if (Action::Manager* queue = Action::Manager::Instance()) queue->Next(step);
}

void StoreShortcut(bool on) {
  if (auto& hook = Hooks::Get().storeShortcut) hook(on);
}

// Lays a label's text out at most `max` wide (world units), or `wide` when that would take more
// than `tall` lines (Japanese breaks only between phrases, so a narrow box stands as a column),
// then narrows it to the least width that keeps as many lines, so that the lines come out even.
// Returns the widest line in world units; the label is left sized to it.
float EvenLines(eng::Label& label, const std::string& text, float max, float wide, size_t tall) {
  label.text = text;
  label.fit = eng::LabelFit::Grow;
  auto widestAt = [&](float width, size_t* lines) {
    label.size.x = width;
    float widest = 0;
    for (const eng::DrawLine& line : label.Layout()) widest = std::max(widest, line.width);
    *lines = label.Layout().size();
    return widest;
  };
  size_t lines = 0, tried = 0;
  float widest = widestAt(max / kCanvasScale, &lines);
  if (lines > tall) widest = widestAt(wide / kCanvasScale, &lines);
  if (lines > 1) {
    float low = widest / static_cast<float>(lines), high = widest;
    for (int i = 0; i < 8; ++i) {
      float mid = (low + high) * 0.5f;
      widestAt(mid, &tried);
      (tried > lines ? low : high) = mid;
    }
    widest = widestAt(high, &tried);
  }
  // A hair of room, so the narrowed label breaks its lines where the wide one did.
  label.size.x = std::max(widest, 1.0f) + 1;
  return widest * kCanvasScale;
}

// Stretches a cap's picture across a box `width` wide.
void StretchCap(eng::Node* cap, float width) {
  if (eng::Sprite* sprite = cap ? cap->Get<eng::Sprite>() : nullptr)
    if (sprite->picture) sprite->drawn = {width, sprite->picture->size.y};
}

// How far a bubble's middle may go from the view's centre.
float Limit(float half_width) {
  return GameValue::Camera_Helf - half_width - kEdgeMargin;
}

}  // namespace

// ---- BubbleMid ------------------------------------------------------------------------------

void BubbleMid::Connect(eng::Node& transform) {
  // The child order is fixed: 0 the cap, 1 the bottom piece with the pointer as its first child, 2
  // the text box with the label as its first child. Clone looks the pieces up by the same indices,
  // so a change here must be made there too.
  m_gameObject = &transform;
  m_top = transform.Child(0);
  m_bot = transform.Child(1);
  m_triangle = m_bot ? m_bot->Child(0) : nullptr;
  m_mid = transform.Child(2);
  m_text = LabelAt(m_mid ? m_mid->Child(0) : nullptr);
  createMid();
}

// Takes the measures that setText and correction rely on, so it runs once the pieces are bound.
// The pointer is a child of the bottom piece and is turned by 270 degrees, which is why its width
// counts as its vertical length. With the pointer at y -0.4 and 0.2 wide, the tip is at -0.5 and
// the bottom piece moves up to 0.5.
void BubbleMid::createMid() {
  if (m_triangle) m_triangle_pos = m_triangle->LocalPosition();
  // The pointer's tip lands on the bubble's origin, so the anchor is where it points.
  float tip = m_triangle_pos.y - SpriteSize(m_triangle).x * 0.5f;
  // The upper edge of the bottom piece above the anchor, for a centred picture: with a half height
  // of 0.3 and the tip at -0.5 it is 0.8.
  m_bot_size = SpriteSize(m_bot).y * 0.5f - tip;
  SetLocalY(m_bot, -tip);
  if (m_mid) {
    eng::Vec3 z = m_mid->LocalPosition();
    m_mid->SetLocalPosition({0, 0, z.z});
    m_mid->SetActive(true);
    m_mid_ori = m_mid->LocalPosition();
    // The width read here stays for good; setText replaces only the height.
    if (const eng::Image* box = m_mid->Get<eng::Image>()) m_mid_rect = box->size;
  }
  m_box_size_x_half = m_mid_rect.x * 0.5f;
}

void BubbleMid::triangle(bool left, bool mirrored) {
  m_triangleLeft = left;
  if (!m_triangle) return;
  m_triangle->SetLocalPosition({left ? -kPointerX : kPointerX, m_triangle_pos.y, m_triangle_pos.z});
  m_triangle->SetLocalEuler({0, mirrored ? kMirrored : 0.0f, kPointerTurn});
}

bool BubbleMid::correction(eng::Vec3& pos) {
  float limit = Limit(m_box_size_x_half);
  const bool fromRight = pos.x > limit, fromLeft = pos.x < -limit;
  if (!fromRight && !fromLeft) return false;
  // Pushed in from an edge, the pointer stays on the speaker's side, turned the other way from
  // a pointer asked for on that side.
  pos.x = fromLeft ? -limit : limit;
  triangle(fromLeft, !fromLeft);
  return true;
}

void BubbleMid::Init(eng::Vec3 pos, const std::string& talk, bool triangleLeft) {
  if (!correction(pos)) triangle(triangleLeft);
  begin(pos, talk);
}

void BubbleMid::Init_Nocorrection(eng::Vec3 pos, const std::string& talk) {
  triangle(true);
  begin(pos, talk);
}

void BubbleMid::begin(eng::Vec3 pos, const std::string& talk) {
  PlaceAt(m_gameObject, pos);
  m_talk = talk;
  m_builder = talk;
  setText(1);
}

void BubbleMid::setText(int n) {
  int length = static_cast<int>(eng::text::U16Length(m_talk));
  m_current_text = std::min(n, length);
  if (!m_text) return;
  // The whole line is laid out from the first character and typed by revealing it: its lines
  // and the box never change while it types.
  m_text->text = m_talk;
  m_text->fit = eng::LabelFit::Grow;
  m_text->reveal = m_current_text;
  float height = BoxHeight(m_text);
  m_mid_rect.y = height;
  if (!m_mid) return;
  if (eng::Image* box = m_mid->Get<eng::Image>()) box->size = m_mid_rect;
  float box_y = height * 0.5f + m_bot_size - kBoxIntoBottom + kSeam;
  SetLocalY(m_mid, box_y);
  float bot_y = m_bot ? m_bot->LocalPosition().y : 0;
  SetLocalY(m_top, box_y + (box_y - bot_y - kSeam));
}

// False means there was nothing left to add, not that the last character was just shown. After
// Init with "abc", two calls return true and the third returns false.
bool BubbleMid::Speech() {
  if (IsAllShown()) return false;
  setText(m_current_text + 1);
  return true;
}

void BubbleMid::SpeechAll() {
  setText(static_cast<int>(eng::text::U16Length(m_talk)));
}

bool BubbleMid::IsAllShown() const {
  return m_current_text >= static_cast<int>(eng::text::U16Length(m_talk));
}

// Runs the edge check on every move, so a bubble that follows a walker stops at the view's edge
// while the speaker goes on.
void BubbleMid::SetPos(eng::Vec3 pos) {
  correction(pos);
  PlaceAt(m_gameObject, pos);
}

// Moves the bubble in its parent's frame and skips the edge check, which concerns x only.
void BubbleMid::AddPosY(float y) {
  if (!m_gameObject) return;
  eng::Vec3 p = m_gameObject->LocalPosition();
  p.y += y;
  m_gameObject->SetLocalPosition(p);
}

float BubbleMid::GapTopBot() const {
  if (!m_top || !m_bot) return 0;
  return m_top->LocalPosition().y - m_bot->LocalPosition().y;
}

void BubbleMid::On() {
  if (m_gameObject) m_gameObject->SetActive(true);
}

void BubbleMid::Off() {
  if (m_gameObject) m_gameObject->SetActive(false);
}

// Returns an unconnected bubble when this one has no scene object or the copy can't be made; its
// methods then find null nodes and do nothing visible.
BubbleMid BubbleMid::Clone(eng::Node& parent) const {
  BubbleMid copy;
  if (!m_gameObject || !m_gameObject->GetScene()) return copy;
  eng::Node* node = m_gameObject->GetScene()->Instantiate(*m_gameObject, &parent);
  if (!node) return copy;
  // The copy is measured as it is now; keep this bubble's measures instead.
  copy = *this;
  // The assignment also copied the node pointers, so each must be bound to the new object; one
  // left out would go on moving this bubble's piece.
  copy.m_gameObject = node;
  copy.m_top = node->Child(0);
  copy.m_bot = node->Child(1);
  copy.m_triangle = copy.m_bot ? copy.m_bot->Child(0) : nullptr;
  copy.m_mid = node->Child(2);
  copy.m_text = LabelAt(copy.m_mid ? copy.m_mid->Child(0) : nullptr);
  return copy;
}

// Puts all sprites, images and labels under the bubble on the sprite's layer. With piece orders 3,
// 5, 5 and a sprite at order 10, they become 11, 13, 13.
void BubbleMid::SetSortingLayer(const eng::Sprite& sprite) {
  if (!m_gameObject) return;
  std::vector<eng::SortKey*> keys;
  m_gameObject->Walk([&](eng::Node& n) {
    for (auto* c : n.GetAll<eng::Sprite>()) keys.push_back(&c->sort);
    for (auto* c : n.GetAll<eng::Image>()) keys.push_back(&c->sort);
    for (auto* c : n.GetAll<eng::Label>()) keys.push_back(&c->sort);
  });
  if (keys.empty()) return;
  // The pieces keep their order among themselves, the lowest just above the sprite.
  int base = (*std::min_element(keys.begin(), keys.end(), [](auto* a, auto* b) {
               return a->order < b->order;
             }))->order;
  for (eng::SortKey* k : keys) *k = {sprite.sort.layer, sprite.sort.order + 1 + k->order - base};
}

void BubbleMid::SetSortingLayer(const std::string& layer) {
  if (!m_gameObject || !m_gameObject->GetScene()) return;
  int index = m_gameObject->GetScene()->LayerIndex(layer);
  if (index < 0) return;
  eng::Sprite probe;
  // The overload adds 1, so an order of -1 puts the lowest piece at 0 on the named layer. A layer
  // the scene doesn't know leaves the bubble unchanged.
  probe.sort = {index, -1};
  SetSortingLayer(probe);
}

bool BubbleMid::IsShown() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

std::string BubbleMid::ShownText() const {
  return m_text ? eng::text::U16Prefix(m_talk, m_current_text) : std::string();
}

eng::Vec3 BubbleMid::Position() const {
  return m_gameObject ? m_gameObject->Position() : eng::Vec3{};
}

// ---- SignBubble -----------------------------------------------------------------------------

std::unique_ptr<Touch::Sign> SignBubble::Make(eng::Node& owner, const eng::Sprite* above,
                                              const std::string& layer) {
  Manager* views = Manager::Instance();
  if (!views || !views->m_bubbleTalk.m_talk.m_gameObject) return nullptr;
  BubbleMid copy = views->m_bubbleTalk.m_talk.Clone(owner);
  if (!copy.m_gameObject) return nullptr;
  if (above)
    copy.SetSortingLayer(*above);
  else
    copy.SetSortingLayer(layer);
  copy.Off();
  return std::make_unique<SignBubble>(copy, owner);
}

void SignBubble::Show(const std::string& text, eng::Vec3 local) {
  m_text = text;
  m_bubble.On();
  Fit(text);
  m_bubble.Init_Nocorrection(m_owner->Position() + local, text);
  m_bubble.SpeechAll();
  // The pointer stands under the box's middle, its tip on the person's head.
  if (eng::Node* pointer = m_bubble.m_triangle) {
    eng::Vec3 at = m_bubble.m_triangle_pos;
    pointer->SetLocalPosition({0, at.y, at.z});
  }
  // Its place is kept in the owner's coordinates, so it goes with the person.
  if (eng::Node* n = m_bubble.m_gameObject)
    n->SetLocalPosition({local.x, local.y, n->LocalPosition().z});
}

void SignBubble::Fit(const std::string& text) {
  eng::Label* label = m_bubble.m_text;
  if (!label) return;
  // A short sign is a small plate, a long one a few even lines.
  float widest = EvenLines(*label, text, kSignTextMax, kSignTextWide, kSignTallLines);
  float width = std::max(widest + 2 * kSignPadding, kSignMin);
  m_bubble.m_mid_rect.x = width;
  m_bubble.m_box_size_x_half = width * 0.5f;
  for (eng::Node* cap : {m_bubble.m_top, m_bubble.m_bot}) StretchCap(cap, width);
}

float SignBubble::Width() const {
  return m_bubble.m_mid_rect.x;
}

// ---- BubbleTalk -----------------------------------------------------------------------------

void BubbleTalk::Connect(eng::Node& view) {
  m_gameObject = &view;
  if (eng::Node* bubble = view.Child(0)) m_talk.Connect(*bubble);
}

// The bubble is filled and placed before the message goes out, because the script that answers it
// measures the bubble for its press area and types from the stored text.
void BubbleTalk::open(const std::string& talk, eng::Vec3 pos, Who who, bool left,
                      const char* request) {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  m_who = who;
  m_talk.Init(pos, talk, left);
  m_gameObject->SendMessage(request);
}

void BubbleTalk::Talk(const std::string& talk, eng::Vec3 pos, Who who, bool left) {
  open(talk, pos, who, left, s_ui_bubbletalk::kTalk);
}

void BubbleTalk::MovingTalk(const std::string& talk, eng::Vec3 pos, Who who, bool left) {
  open(talk, pos, who, left, s_ui_bubbletalk::kMovingTalk);
}

void BubbleTalk::FailTalk(const std::string& talk, eng::Vec3 pos, Who who) {
  open(talk, pos, who, true, s_ui_bubbletalk::kFail);
}

void BubbleTalk::Off() {
  if (m_gameObject) m_gameObject->SetActive(false);
}

void BubbleTalk::Pos(eng::Vec3 pos) {
  m_talk.SetPos(pos);
}

// Needs calling again whenever the speaker moves. It moves the bubble for the player and the
// partner only; with any other speaker it stays where it was opened.
void BubbleTalk::Follow() {
  if (!IsShown()) return;
  if (m_who == Who::player) {
    if (Player::Manager* p = Player::Manager::Instance()) m_talk.SetPos(p->BubblePos());
  } else if (m_who == Who::partner) {
    if (Partner::Manager* p = Partner::Manager::Instance()) m_talk.SetPos(p->BubblePos());
  }
}

bool BubbleTalk::IsShown() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

std::string BubbleTalk::ShownText() const {
  return m_talk.ShownText();
}

// ---- Think ----------------------------------------------------------------------------------

void Think::Connect(eng::Node& view) {
  m_gameObject = &view;
  m_pos = view.Child(0);
  m_text = LabelAt(m_pos ? m_pos->Child(1) : nullptr);
}

void Think::open(const std::string& text, eng::Vec3 pos, const char* request) {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  m_pos_follow = {pos.x - kCloudLeft, pos.y, pos.z};
  PlaceAt(m_pos, m_pos_follow);
  Init(text);
  m_gameObject->SendMessage(request);
}

void Think::Thinking(const std::string& text, eng::Vec3 pos) {
  open(text, pos, s_ui_think::kThink);
}

void Think::Fight(const std::string& text, eng::Vec3 pos) {
  open(text, pos, s_ui_think::kFight);
}

void Think::Remind(const std::string& text, eng::Vec3 pos) {
  open(text, pos, s_ui_think::kRemind);
}

// Shifts the stored place by d along x and places the cloud from it, so repeated calls add up.
void Think::Follow(float d) {
  if (!IsShown()) return;
  m_pos_follow.x += d;
  PlaceAt(m_pos, m_pos_follow);
}

void Think::Init(const std::string& text) {
  m_talk = text;
  current_count = 0;
  if (m_text) {
    // Laid out whole at once and typed by revealing it, so its lines never jump.
    m_text->text = m_talk;
    m_text->reveal = 0;
  }
}

bool Think::Speech() {
  ++current_count;
  int length = static_cast<int>(eng::text::U16Length(m_talk));
  if (current_count > length) return false;
  if (m_text) m_text->reveal = current_count;
  return true;
}

void Think::AllSpeech() {
  if (m_text) m_text->reveal = -1;
  current_count = static_cast<int>(eng::text::U16Length(m_talk)) + 1;
}

void Think::Off() {
  if (m_gameObject) m_gameObject->SetActive(false);
}

bool Think::IsShown() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

bool Think::IsAllShown() const {
  return current_count >= static_cast<int>(eng::text::U16Length(m_talk));
}

std::string Think::ShownText() const {
  if (!m_text) return std::string();
  return eng::text::U16Prefix(m_talk,
                              std::min<size_t>(current_count, eng::text::U16Length(m_talk)));
}

// ---- BubbleItem -----------------------------------------------------------------------------

void BubbleItem::Connect(eng::Node& view) {
  m_gameObject = &view;
  m_pos = view.Child(0);
  m_top = m_pos ? m_pos->Child(0) : nullptr;
  m_bot = m_pos ? m_pos->Child(1) : nullptr;
  m_mid = m_pos ? m_pos->Child(2) : nullptr;
  m_text = LabelAt(m_mid ? m_mid->Child(0) : nullptr);
  // Measured once here; setText stacks the other pieces on it.
  m_bot_half = SpriteSize(m_bot).y * 0.5f;
  if (m_mid) {
    m_mid_ori = m_mid->LocalPosition();
    if (const eng::Image* box = m_mid->Get<eng::Image>()) m_mid_rect = box->size;
  }
  m_box_size_x_half = m_mid_rect.x * 0.5f;
}

// Remembers the figure so that answer can report to it. Without the hooks, the offer opens with
// empty text at the origin.
void BubbleItem::Talk(Touch::NPC::Base& npc) {
  m_npc = &npc;
  auto& hooks = Hooks::Get();
  eng::Vec3 pos = hooks.npcSignPos ? hooks.npcSignPos(npc) : eng::Vec3{};
  open(hooks.npcOffer ? hooks.npcOffer(npc) : std::string(), pos);
}

void BubbleItem::Talk(const std::string& text, eng::Vec3 pos) {
  // No figure is attached, so answering this bubble skips the npcAnswer hook.
  m_npc = nullptr;
  open(text, pos);
}

void BubbleItem::open(const std::string& text, eng::Vec3 pos) {
  if (!m_gameObject) return;
  m_gameObject->SetActive(true);
  m_talk = text;
  m_builder = text;
  setText();
  pos.z = 0;
  float limit = Limit(m_box_size_x_half);
  pos.x = std::clamp(pos.x, -limit, limit);
  // A tall offer comes down rather than run under the top bar.
  pos.y = std::min(pos.y, kBarBottom - kItemUnderBar - Extent(m_top).y);
  PlaceAt(m_pos, pos);
  StoreShortcut(true);
  m_gameObject->SendMessage(s_ui_item::kTalk);
}

void BubbleItem::setText() {
  if (!m_text) return;
  // The box is as wide as the offer's even lines (never narrower than the answers) and grows
  // down around them.
  float widest = EvenLines(*m_text, m_talk, kItemTextMax, kItemTextWide, kItemTallLines);
  m_mid_rect.x = std::max(widest + 2 * kItemPadding, kItemMin);
  m_box_size_x_half = m_mid_rect.x * 0.5f;
  for (eng::Node* cap : {m_top, m_bot}) StretchCap(cap, m_mid_rect.x);
  float height = BoxHeight(m_text);
  m_mid_rect.y = height;
  if (eng::Image* box = m_mid ? m_mid->Get<eng::Image>() : nullptr) box->size = m_mid_rect;
  // Stacked from the bottom up: the buttons' piece on the anchor, the text, the cap.
  SetLocalY(m_bot, m_bot_half);
  float box_y = 2 * m_bot_half + height * 0.5f;
  SetLocalY(m_mid, box_y);
  SetLocalY(m_top, box_y + height * 0.5f - kItemCapOverlap);
}

// Hides the bubble before the hook runs. The queue is not touched here; the button scripts pass
// the step on afterwards.
void BubbleItem::answer(bool yes) {
  Off();
  if (m_npc)
    if (auto& hook = Hooks::Get().npcAnswer) hook(*m_npc, yes);
  m_npc = nullptr;
  StoreShortcut(false);
}

void BubbleItem::Yes() {
  answer(true);
}

void BubbleItem::No() {
  answer(false);
}

void BubbleItem::Off() {
  if (m_gameObject) m_gameObject->SetActive(false);
}

bool BubbleItem::IsShown() const {
  return m_gameObject && m_gameObject->ActiveInHierarchy();
}

std::string BubbleItem::ShownText() const {
  return m_text ? m_text->text : std::string();
}

eng::Vec3 BubbleItem::Position() const {
  return m_pos ? m_pos->Position() : eng::Vec3{};
}

// ---- HighLight ------------------------------------------------------------------------------

void HighLight::Connect(eng::Node& view) {
  m_myObject = &view;
  view.SetActive(false);
}

// Set the target while the highlight is off: On saves the order of the sprite held at that moment,
// and Off writes it back to the sprite held then.
void HighLight::Touch(Touch::Data* data, eng::Sprite* sprite) {
  m_touchData = data;
  m_renderer = sprite;
}

void HighLight::On(bool on) {
  // Switching off through On must not leave a sprite raised.
  if (!on) {
    Off();
    return;
  }
  if (m_isOn) return;
  m_isOn = true;
  if (m_myObject) m_myObject->SetActive(true);
  if (m_renderer) {
    layer = m_renderer->sort.order;
    m_renderer->sort.order = kRaisedOrder;
  }
}

void HighLight::Off() {
  // Without an On before it there is no saved order, so writing one back would disturb the sprite.
  if (!m_isOn) return;
  m_isOn = false;
  if (m_myObject) m_myObject->SetActive(false);
  if (m_renderer) m_renderer->sort.order = layer;
}

}  // namespace GameUI

// ---- scripts --------------------------------------------------------------------------------

namespace {

float FrameTime() {
  return eng::Engine::Current().GetTime().dt;
}

// A walking talk or thought goes with the world: while a step is queued or waiting (a view open
// over the walk) it neither types on nor runs out.
bool WorldHeld() {
  Action::Manager* queue = Action::Manager::Instance();
  return queue && queue->isWait();
}

GameUI::Manager* Views() {
  return GameUI::Manager::Instance();
}

// The whole screen, so a tap anywhere reads on; the walking talk leaves the world touchable.
constexpr eng::Vec2 kScreenArea{40, 12};
// The walking talk's press area is never lower than this, however short its line.
constexpr float kMinPressHeight = 0.9f;
// A finished line or thought stays this long before it closes; a press once it is typed ends
// the wait at once.
constexpr float kHoldSeconds = 1;
// The flash of a template: five blinks of a fifth of a second.
constexpr int kFlashBlinks = 5;
constexpr float kFlashBlink = 0.2f;
// A pressed text button's label loses this much opacity.
constexpr float kPressedFade = 0.5f;

}  // namespace

void s_ui_bubbletalk::Describe(eng::ScriptDesc<s_ui_bubbletalk>& d) {
  d.message(kTalk, &s_ui_bubbletalk::talk);
  d.message(kFail, &s_ui_bubbletalk::fail);
  d.message(kMovingTalk, &s_ui_bubbletalk::movingtalk);
}

void s_ui_bubbletalk::Awake() {
  col = GetNode().Get<eng::Collider>();
}

// Drops the handle, so that the next begin doesn't try to stop a routine from an earlier showing.
void s_ui_bubbletalk::OnDisable() {
  m_routine = 0;
}

void s_ui_bubbletalk::talk() {
  begin(Kind::talk);
}
void s_ui_bubbletalk::fail() {
  begin(Kind::fail);
}
void s_ui_bubbletalk::movingtalk() {
  begin(Kind::moving);
}

void s_ui_bubbletalk::begin(Kind kind) {
  if (GameUI::Manager* views = Views()) speech = &views->m_bubbleTalk;
  if (!speech) return;
  isSpeechEnd = false;
  timer = 0;
  m_kind = kind;
  if (col) col->SetEnabled(true);
  fitArea();
  if (m_routine) StopRoutine(m_routine);
  m_routine = StartRoutine(Typing(kind));
}

void s_ui_bubbletalk::fitArea() {
  auto* box = col ? eng::ComponentCast<eng::BoxCollider>(col) : nullptr;
  if (!box || !speech) return;
  if (m_kind != Kind::moving) {
    box->size = kScreenArea;
    box->offset = {};
    return;
  }
  // Only the bubble itself takes the press while the walk goes on under it.
  const GameUI::BubbleMid& bubble = speech->m_talk;
  eng::Vec3 at = bubble.Position() - GetNode().Position();
  float bottom = GameUI::Extent(bubble.m_bot).x, top = GameUI::Extent(bubble.m_top).y;
  box->size = {2 * bubble.m_box_size_x_half, std::max(kMinPressHeight, top - bottom)};
  box->offset = {at.x, at.y + (top + bottom) * 0.5f};
}

void s_ui_bubbletalk::Update() {
  if (m_kind == Kind::moving) fitArea();
}

eng::Routine s_ui_bubbletalk::Typing(Kind kind) {
  // The keyboard clicks while the line is typed out.
  if (auto* e = Sound::Effects()) e->Keyboard(true);
  const bool walking = kind == Kind::moving;
  while (!isSpeechEnd) {
    co_await eng::Seconds{GameValue::Speed_Talk};
    while (walking && WorldHeld()) co_await eng::NextFrame{};
    if (isSpeechEnd) break;
    if (!speech->m_talk.Speech()) isSpeechEnd = true;
  }
  if (auto* e = Sound::Effects()) e->Keyboard(false);
  while (timer < kHoldSeconds) {
    co_await eng::NextFrame{};
    if (!walking || !WorldHeld()) timer += FrameTime();
  }
  m_routine = 0;
  switch (kind) {
    case Kind::talk:
      speech->Off();
      GameUI::Release(Action::Kind::BubbleTalk);
      break;
    case Kind::fail:
      speech->Off();
      if (auto& hook = GameUI::Hooks::Get().failTalkEnded) hook();
      GameUI::Release(Action::Kind::MiniGame_Fail);
      break;
    default:
      if (auto& hook = GameUI::Hooks::Get().movingTalkNext) hook();
      break;
  }
}

void s_ui_bubbletalk::OnPress() {
  if (!speech) return;
  if (!isSpeechEnd) {
    speech->m_talk.SpeechAll();
    isSpeechEnd = true;
  } else {
    timer = kHoldSeconds;
  }
}

void s_ui_think::Describe(eng::ScriptDesc<s_ui_think>& d) {
  d.message(kThink, &s_ui_think::think);
  d.message(kFight, &s_ui_think::fight);
  d.message(kRemind, &s_ui_think::remind);
}

// A remind holds the walk's talk events until it ends: one cut short ends it all the same.
static void EndRemind() {
  if (Player::Manager* p = Player::Manager::Instance()) p->m_situation.BubbleOff();
}

void s_ui_think::OnDisable() {
  if (m_routine && m_kind == Kind::remind) EndRemind();
  m_routine = 0;
}

void s_ui_think::think() {
  begin(Kind::think);
}
void s_ui_think::fight() {
  begin(Kind::fight);
}
void s_ui_think::remind() {
  begin(Kind::remind);
}

void s_ui_think::begin(Kind kind) {
  timer = 0;
  isThinkEnd = false;
  if (m_routine && m_kind == Kind::remind) EndRemind();
  if (m_routine) StopRoutine(m_routine);
  m_kind = kind;
  m_routine = StartRoutine(Typing(kind));
}

eng::Routine s_ui_think::Typing(Kind kind) {
  GameUI::Manager* views = Views();
  if (!views) co_return;
  GameUI::Think& think = views->m_think;
  const bool walking = kind == Kind::remind;
  while (!isThinkEnd) {
    co_await eng::Seconds{GameValue::Speed_Talk};
    while (walking && WorldHeld()) co_await eng::NextFrame{};
    if (isThinkEnd) break;
    if (!think.Speech()) isThinkEnd = true;
  }
  while (timer < kHoldSeconds) {
    co_await eng::NextFrame{};
    if (!walking || !WorldHeld()) timer += FrameTime();
  }
  m_routine = 0;
  switch (kind) {
    case Kind::think:
      think.Off();
      views->m_highlight.Off();
      GameUI::Release(Action::Kind::Thinking);
      break;
    case Kind::fight:
      GameUI::Release(Action::Kind::EndFight);
      think.Off();
      break;
    default:
      think.Off();
      if (Player::Manager* p = Player::Manager::Instance()) p->m_situation.BubbleOff();
      break;
  }
}

void s_ui_think::OnPress() {
  if (!isThinkEnd) {
    if (GameUI::Manager* views = Views()) views->m_think.AllSpeech();
    isThinkEnd = true;
  } else {
    timer = kHoldSeconds;
  }
}

// A button's own picture is its pressed look.
void s_ui_bubbleitem_touch::show(bool on) {
  if (auto* s = GetNode().Get<eng::Sprite>()) s->SetEnabled(on);
  if (auto* i = GetNode().Get<eng::Image>()) i->SetEnabled(on);
}
void s_ui_bubbleitem_touch::Start() {
  show(false);
}
void s_ui_bubbleitem_touch::OnPress() {
  show(true);
}
void s_ui_bubbleitem_touch::OnRelease() {
  show(false);
}
void s_ui_bubbleitem_touch::OnReleaseAny() {
  show(false);
}

void s_ui_down_text::Describe(eng::ScriptDesc<s_ui_down_text>& d) {
  d.field("m_label", &s_ui_down_text::m_label);
}

// A linked node takes precedence even if it has no label; the result is then null and the callers
// skip it.
eng::Label* s_ui_down_text::label() const {
  if (m_label) return m_label->Get<eng::Label>();
  return GetNode().Get<eng::Label>();
}

void s_ui_down_text::Start() {
  if (eng::Label* l = label()) {
    m_kept = l->color;
    m_down = m_kept;
    m_down.a = std::max(0.0f, m_kept.a - kPressedFade);
    m_ready = true;
  }
}

void s_ui_down_text::OnPress() {
  if (eng::Label* l = label(); l && m_ready) l->color = m_down;
}

void s_ui_down_text::OnReleaseAny() {
  if (eng::Label* l = label(); l && m_ready) l->color = m_kept;
}

void s_ui_play::Describe(eng::ScriptDesc<s_ui_play>& d) {
  d.message(kUiInfo, &s_ui_play::uiInfo);
}

// Makes a short-lived copy of the template under this node. Each copy gets its own routine, so
// several can be on show at once.
void s_ui_play::uiInfo(eng::Node* templ) {
  if (!templ || !GetNode().GetScene()) return;
  eng::Node* copy = GetNode().GetScene()->Instantiate(*templ, &GetNode());
  if (!copy) return;
  copy->SetActive(true);
  StartRoutine(Flash(copy));
}

eng::Routine s_ui_play::Flash(eng::Node* copy) {
  for (int i = 0; i < kFlashBlinks; ++i) co_await eng::Seconds{kFlashBlink};
  if (GetNode().GetScene()) GetNode().GetScene()->Destroy(copy);
}

void s_ui_player::Describe(eng::ScriptDesc<s_ui_player>& d) {
  d.message(kClose, &s_ui_player::Close);
}

void s_ui_player::Close() {
  GetNode().SetActive(false);
}

void s_ui_affection_up::OnRelease() {
  if (Player::Manager* p = Player::Manager::Instance()) p->m_heart.AffectionUp();
}

void s_ui_affection_down::OnRelease() {
  if (Player::Manager* p = Player::Manager::Instance()) p->m_heart.AffectionDown();
}

void s_ui_item_yes::OnRelease() {
  if (GameUI::Manager* views = Views()) views->m_bubbleItem.Yes();
  GameUI::Release(Action::Kind::BubbleItem);
}

void s_ui_item_no::OnRelease() {
  if (GameUI::Manager* views = Views()) views->m_bubbleItem.No();
  GameUI::Release(Action::Kind::BubbleItem);
}

void s_ui_item_anim::OnPress() {
  // The state check lets the script sit on buttons whose animator lacks the pressed state.
  if (auto* a = GetNode().Get<eng::Animator>(); a && a->HasState("d")) a->Play("d");
}

void s_ui_item_anim::OnReleaseAny() {
  if (!Enabled()) return;
  if (auto* a = GetNode().Get<eng::Animator>(); a && a->HasState("i")) a->Play("i");
}

void s_ui_item::Describe(eng::ScriptDesc<s_ui_item>& d) {
  d.message(kTalk, &s_ui_item::talk);
}

// Answers the message BubbleItem::open sends and keeps a pointer into the view manager, which
// therefore has to outlive its use.
void s_ui_item::talk() {
  if (GameUI::Manager* views = Views()) m_bubble = &views->m_bubbleItem;
}

ENG_SCRIPT(s_ui_bubbletalk);
ENG_SCRIPT(s_ui_think);
ENG_SCRIPT(s_ui_bubbleitem_touch);
ENG_SCRIPT(s_ui_down_text);
ENG_SCRIPT(s_ui_play);
ENG_SCRIPT(s_ui_player);
ENG_SCRIPT(s_ui_affection_up);
ENG_SCRIPT(s_ui_affection_down);
ENG_SCRIPT(s_ui_item_yes);
ENG_SCRIPT(s_ui_item_no);
ENG_SCRIPT(s_ui_item_anim);
ENG_SCRIPT(s_ui_item);
