/*
 * Moves the partner between two forms, a still dummy at a fixed place and a walking figure, and
 * keeps the saved state in step with what is on screen. Each Location transition hides the dummy
 * in use, shows the next form, sets the phone and records m_state; m_current stays set even while
 * hidden, since speech bubbles anchor to it. Manager owns the Location and moves the figure's node
 * relative to the player, whom it reads anew on each call. Connect must run before positions take
 * effect: until then the setters do nothing and Pos gives a zero vector.
 */
#include "game/characters/partner.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/characters/player.h"
#include "game/content/game_string.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/queue/scene_ops.h"
#include "game/touch/day_objects.h"
#include "game/touch/touch.h"

namespace Partner {

namespace {
// The upper bound is exclusive, so the result is 0 or 1. The local generator serves only when no
// engine is running.
int RandomBit() {
  if (eng::Engine::HasCurrent()) return eng::Engine::Current().GetRandom().Range(0, 2);
  static eng::Random fallback;
  return fallback.Range(0, 2);
}
// The player, read directly (it lives beside the partner); without one the partner stands as
// beside a man player at x 0 with full affection and no fight.
const Player::Manager* Me() {
  return Player::Manager::Instance();
}
float PlayerX() {
  return Me() ? Me()->PosX() : 0;
}
bool PlayerIsMan() {
  return !Me() || Me()->isMan;
}
bool FightToday() {
  return Me() && Me()->m_situation.IsFightToday();
}
}  // namespace

// ---- location --------------------------------------------------------------------------------

void Location::Add(Dummy& dummy, const std::string& place) {
  // Each call also makes the added dummy the current one, so the last one added decides the
  // starting state. An unknown place changes m_current but leaves m_state as it was.
  if (place == "morningliving")
    m_moring = &dummy, m_state = state::moringsofa;
  else if (place == "eveningliving")
    m_evening = &dummy, m_state = state::eveningsofa;
  else if (place == "bed")
    m_bed = &dummy, m_state = state::bed;
  else if (place == "weekliving")
    m_weekend = &dummy, m_state = state::weeksofa;
  m_current = &dummy;
}

void Location::HideCurrent() {
  if (m_current) m_current->Show(false);
}

// A missing dummy leaves m_current on the previous one, so BubblePos still has an anchor to ask.
void Location::ShowDummy(Dummy* d) {
  if (d) d->Show(true);
  m_current = d ? d : m_current;
}

void Location::PhoneHidden() {
  if (m_phone) m_phone->Show(false);
}

void Location::PhoneDark() {
  if (m_phone) m_phone->LightOff();
}

void Location::FigureHidden() {
  m_anim.Off();
}

void Location::InitInfo() {
  FigureHidden();
  // The partner is always of the other sex.
  bool partnerIsMan = !PlayerIsMan();
  // Places whose dummy was never added are skipped.
  for (Dummy* d : {m_moring, m_evening, m_bed, m_weekend})
    if (d) d->SetSex(partnerIsMan);
}

void Location::FirstDay() {
  HideCurrent();
  ShowDummy(m_moring);
  PhoneHidden();
  m_state = state::moringsofa;
  m_debug = "쇼파";
}

// On a fight day nothing is touched: the dummy, the phone and m_state stay as the fight left them.
// Otherwise bed and sofa have equal chances.
void Location::Moring() {
  if (FightToday()) return;
  HideCurrent();
  if (RandomBit() == 1) {
    ShowDummy(m_bed);
    PhoneDark();
    m_state = state::bed;
    m_debug = "침대";
  } else {
    ShowDummy(m_moring);
    PhoneHidden();
    m_state = state::moringsofa;
    m_debug = "쇼파";
  }
}

void Location::Evening() {
  HideCurrent();
  // A fight due in the afternoon always puts the partner in bed, and the short circuit then skips
  // the random draw.
  bool fight_due = Me() && Me()->m_situation.m_afternoon_fight;
  if (fight_due || RandomBit() == 1) {
    ShowDummy(m_bed);
    PhoneDark();
    m_state = state::bed;
    m_debug = "침대";
  } else {
    ShowDummy(m_evening);
    PhoneHidden();
    m_state = state::eveningsofa;
    m_debug = "쇼파";
  }
}

void Location::ReadyInDate() {
  HideCurrent();
  ShowDummy(m_weekend);
  PhoneHidden();
  m_state = state::weeksofa;
  m_debug = "쇼파";
}

// Waiting for an out-date reuses the morning sofa's dummy and state, so a save made now reads as
// moringsofa.
void Location::ReadyOutDate() {
  HideCurrent();
  ShowDummy(m_moring);
  PhoneHidden();
  m_state = state::moringsofa;
  m_debug = "쇼파";
}

void Location::Alone() {
  HideCurrent();
  PhoneHidden();
  m_state = state::outside;
  m_debug = "밖에나감";
}

// The partner starts behind the player: with the player at x 5 and a first distance of 1.5, the
// figure stands at 3.5.
void Location::TogetherWalk() {
  HideCurrent();
  m_anim.On(CharAnim::state::front);
  if (m_manager) m_manager->SetPosFromFirstDistance();
  PhoneHidden();
  m_state = state::together;
  m_debug = "함께";
}

void Location::SofaDate() {
  HideCurrent();
  PhoneHidden();
  m_state = state::date;
  m_debug = "데이트";
}

void Location::OutDate() {
  FigureHidden();
  PhoneHidden();
  m_state = state::date;
}

// The figure takes over from the dummy at a fixed offset from the player and on the player's
// depth, both set by SetFightPos.
void Location::Fight() {
  m_anim.On(CharAnim::state::front);
  HideCurrent();
  if (m_manager) m_manager->SetFightPos();
  PhoneHidden();
  m_state = state::fight;
  m_debug = "싸움";
}

void Location::SitInBed() {
  FigureHidden();
  PhoneDark();
  // When the bed dummy is already current it isn't hidden first, so it never goes through a
  // needless off and on.
  if (m_current != m_bed) HideCurrent();
  ShowDummy(m_bed);
  m_state = state::bed;
  m_debug = "침대";
}

void Location::GoSofa() {
  HideCurrent();
  FigureHidden();
  PhoneHidden();
  ShowDummy(m_moring);
  m_state = state::moringsofa;
}

void Location::SleepAloneInBed() {
  FigureHidden();
  HideCurrent();
  if (m_bedView) m_bedView->Right();
  if (m_phone) m_phone->Show(true);
  // The bed view draws the sleeper, so the bed dummy is made current without ShowDummy: it stays
  // hidden but still gives the bubble its anchor.
  m_current = m_bed ? m_bed : m_current;
  m_state = state::bed;
}

void Location::SleepTogetherInBed() {
  FigureHidden();
  HideCurrent();
  if (m_bedView) m_bedView->Both();
  if (m_phone) m_phone->Show(true);
  m_current = m_bed ? m_bed : m_current;
  m_state = state::bed;
}

void Location::OffPhone() {
  PhoneDark();
}

// Restores the place from the number SaveCurrent stored, 4 being bed for example. The old dummy
// must be hidden before m_state and m_current are overwritten, as HideCurrent only knows the
// current one.
void Location::LoadSave(const Save::GameData& save) {
  state saved = static_cast<state>(save.m_partner_isShow);
  if (saved != m_state) HideCurrent();
  m_state = saved;
  switch (saved) {
    case state::nothing:
      eng::Log::Write("Partner Data Load Error");
      return;
    case state::moringsofa:
      m_current = m_moring ? m_moring : m_current;
      FigureHidden();
      break;
    case state::eveningsofa:
      m_current = m_evening ? m_evening : m_current;
      FigureHidden();
      break;
    case state::weeksofa:
      m_current = m_weekend ? m_weekend : m_current;
      FigureHidden();
      break;
    case state::bed:
      FigureHidden();
      m_current = m_bed ? m_bed : m_current;
      // Bed returns early because the shared ending hides the phone, which here should remain with
      // its light off.
      PhoneDark();
      return;
    case state::date:
    case state::outside:
      FigureHidden();
      break;
    case state::together:
      // TogetherWalk places the figure by the player's x, replacing any position set earlier, so
      // the player's own position has to be restored first. The fight case keeps the x it finds.
      TogetherWalk();
      break;
    case state::fight:
      m_anim.On(CharAnim::state::front);
      break;
  }
  PhoneHidden();
}

// ---- the partner -----------------------------------------------------------------------------

Manager::Manager() {
  m_first_distance = GameValue::Partner_Player_distance;
  // No name typed yet: the default name of whichever language shows it.
  SetName("");
  // The gendered texts put the partner's name in, resolved each time one is built.
  GameString::SetPartnerSource([] {
    // The manager is looked up at each call rather than captured, so the source holds no pointer
    // that could outlive it.
    Manager* m = Manager::Instance();
    return m ? PartnerName::Of(m->GetName()) : PartnerName{};
  });
}

void Manager::Connect(eng::Node& trans) {
  m_mover = &trans;
  // Without a child 0 the animation, the sprite and the hearts stay unconnected, but the node can
  // still be moved.
  if (eng::Node* figure = trans.Child(0)) {
    m_location.m_anim.Connect(*figure);
    m_spriteRenderer = figure->Get<eng::Sprite>();
    m_heart.Connect(*figure);
  }
  eng::Vec3 p = trans.LocalPosition();
  m_bubblePos = {p.x, GameValue::Partner_Bubble_y, p.z};
}

void Manager::SetName(const std::string& name) {
  m_name = name;
}

std::string Manager::GetName() const {
  return ShownPartnerName(m_name);
}

std::string Manager::GetCallName() const {
  return Korean::CallForm(GetName());
}

std::string Manager::GetNamePostPosition() const {
  return Korean::SubjectForm(GetName());
}

void Manager::InitInfo() {
  CheckSex(!PlayerIsMan(), false);
  Reconstruction();
  m_location.InitInfo();
}

void Manager::SaveCurrent(Save::GameData& data) const {
  // The enum's numbers are written into saved games, so renumbering Location::state would change
  // the meaning of existing saves.
  data.m_partner_isShow = static_cast<int32_t>(m_location.m_state);
  data.m_partner_pos = Pos().x;
}

// Restores looks and x only; the place is read back by Location::LoadSave. The figure takes its
// sex from the record, but the talk and the dummies take it from the live player, so the player
// must already be loaded for them to agree.
void Manager::LoadSave(const Save::GameData& data) {
  CheckSex(!data.m_player_sex, data.m_player_anim == 1);
  Reconstruction();
  SetPos(data.m_partner_pos);
  m_location.InitInfo();
}

// The partner node moves; its child 0 is the figure drawn on the floor line.
void Manager::SetPos(float x) {
  if (!m_mover) return;
  eng::Vec3 p = m_mover->LocalPosition();
  m_mover->SetLocalPosition({x, p.y, p.z});
}

eng::Vec3 Manager::Pos() const {
  return m_mover ? m_mover->LocalPosition() : eng::Vec3{};
}

void Manager::SetPosFromFirstDistance() {
  SetPos(PlayerX() - m_first_distance);
}

void Manager::SetFightPos() {
  if (!m_mover) return;
  eng::Vec3 p = m_mover->LocalPosition();
  // Without a player the figure keeps its own depth.
  float z = Me() ? Me()->Pos().z : p.z;
  m_mover->SetLocalPosition({PlayerX() + GameValue::Partner_Fight_X, p.y, z});
}

// Takes one step of d towards a target on the right and returns true while still walking. The last
// step isn't clamped: from 0 with d 0.3 and target 1 the figure stops at 1.2, and the next call
// turns it to the front and returns false.
bool Manager::MoveForward(float d, float target) {
  if (!m_location.m_anim.IsShow() || FightToday()) return false;
  if (target > Pos().x) {
    m_location.m_anim.Walk();
    SetPos(Pos().x + d);
    return true;
  }
  m_location.m_anim.Front();
  return false;
}

void Manager::Moving(float d) {
  if (!m_location.m_anim.IsShow()) return;
  if (m_location.m_state == Location::state::fight) {
    SetPos(Pos().x - d);  // stays behind while the world scrolls
    // Once past the left edge of the view by the margin, the figure is turned off, and later calls
    // end at the first check.
    if (Pos().x + GameValue::Partner_CameraOut < -GameValue::Camera_Helf) m_location.m_anim.Off();
    return;
  }
  if (Me() && Me()->IsFollow)
    PlayerTogether(d);
  else
    PlayerFarAway(d);
}

void Manager::PlayerTogether(float d) {
  SetPos(Pos().x - d);
  m_location.m_anim.Front();
}

// Drops back until it trails by (100 - affection) x 0.05; never catches up.
void Manager::PlayerFarAway(float d) {
  int affection = Me() ? Me()->m_heart.m_affection : 100;
  // At affection 60 the limit is 40 x 0.05 = 2 units: a gap of 1.5 lets the partner slip back by
  // d, while a gap of 2 or more holds it in place on screen.
  if ((100 - affection) * 0.05f > PlayerX() - Pos().x) SetPos(Pos().x - d);
  m_location.m_anim.Walk();
}

// While the figure is hidden the bubble belongs to the current dummy; with no dummy either, it
// stays at the last figure position known. A shown figure moves only the x, the height being fixed
// in Connect.
eng::Vec3 Manager::BubblePos() {
  if (!m_location.m_anim.IsShow())
    return m_location.m_current ? m_location.m_current->TalkAnchor() : m_bubblePos;
  m_bubblePos.x = Pos().x;
  return m_bubblePos;
}

void Manager::CheckSex(bool isMan, bool isOut) {
  if (isMan)
    m_location.m_anim.Man();
  else
    m_location.m_anim.Woman();
  if (isOut)
    m_location.m_anim.Out();
  else
    m_location.m_anim.In();
}

// ---- talk and the out-date seat ----------------------------------------------------------------

void Manager::Load() {
  m_talk.LoadCsv();
  m_talk.LoadXml();
}

void Manager::DateSetting() {
  Player::Manager* player = Player::Manager::Instance();
  Touch::Manager* touch = Touch::Manager::Instance();
  // The seat is looked up by the player's chosen date place. If it isn't found the seating is
  // skipped and the date still begins.
  if (player && touch)
    if (auto* date = touch->GetAs<Touch::Date::Base>("street", player->DatePlace()))
      date->SitPartner();
  m_location.OutDate();
  if (auto& topBarOn = Hooks::Get().topBarOn) topBarOn();
  Action::Scene::StartOutDate();
}

}  // namespace Partner
