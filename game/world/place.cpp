/*
 * Lays places side by side, scrolls them past the camera and drives their backgrounds, light,
 * touchables and event lists. The manager is used in a fixed order: LoadPlaceXml creates the
 * places and their save records, LoadPlace connects them to scene nodes and registers touchables,
 * and InitData lets the events find those. A place then enters through Init, Init_First or
 * LoadSave, moves with Moving and leaves when OutOfCamera switches it off.
 */
#include "game/world/place.h"

#include "engine/core/log.h"
#include "engine/scene/animator.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/persistence/save_manager.h"
#include "game/touch/touch.h"

namespace Place {

namespace {
// Half the picture's own width, without the node's scale; 0 when there is no node, sprite or
// picture.
float HalfWidth(eng::Node* n) {
  if (!n) return 0;
  auto* sp = n->Get<eng::Sprite>();
  return sp && sp->picture ? sp->picture->size.x * 0.5f : 0;
}

void SetLocalX(eng::Node* n, float x) {
  if (!n) return;
  eng::Vec3 p = n->LocalPosition();
  n->SetLocalPosition({x, p.y, p.z});
}

// One source shared by all places. Being a local static, it exists from its first use, so it can
// be set before any place is made.
std::function<bool()>& EveningSource() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

// ---- backgrounds -----------------------------------------------------------------------------

void BackGround::Connect(eng::Node& trans) {
  m_object_pos = &trans;
  m_my_pos = trans.Child(0) ? trans.Child(0)->Child(0) : nullptr;
  m_ratio = 0.09051724f;
  // The authored x is the base InitInfo computes from. Connecting again after the picture has
  // moved would take the moved x as the base.
  m_line_left = m_my_pos ? m_my_pos->LocalPosition().x : 0;
  m_back_half = HalfWidth(m_my_pos);
}

// Where the moving picture starts depends only on where the place starts in the view.
void BackGround::InitInfo() {
  if (!m_object_pos || !m_my_pos) return;
  float place_x = m_object_pos->LocalPosition().x;
  // The bracket is the distance of the picture's left edge from Camera_Helf; at 0 the picture sits
  // at its authored x. Nothing accumulates, so repeated calls with the same place x agree.
  float x = (place_x + m_line_left - m_back_half - GameValue::Camera_Helf) * m_ratio + m_line_left;
  SetLocalX(m_my_pos, x);
}

void BackGround::Update(float d) {
  // This is the change the InitInfo formula gives when the place moves by -d: for d = 10 both
  // lower x by about 0.905. A loaded place therefore needs only its own x to put the picture back.
  if (m_my_pos) SetLocalX(m_my_pos, m_my_pos->LocalPosition().x - m_ratio * d);
}

void Sky::Connect(eng::Node& trans) {
  BackGround::Connect(trans);
  // Replaces the base values, so it must follow the base Connect. For a place 80 wide the ratio is
  // -0.1 and the base x is -4. The left edges of sky and place then meet at Camera_Helf, and after
  // 80 units of travel the sky has shifted by 8 and the right edges meet. A width of 0 gives ratio
  // 0 instead of a division by zero.
  float w = HalfWidth(trans.Child(0)) * 2;
  m_ratio = w > 0 ? (72.0f - w) / w : 0;
  m_line_left = (72.0f - w) * 0.5f;
  m_back_half = 36.0f;
}

void TwoWindow::Connect(eng::Node& trans) {
  BackGround::Connect(trans);
  m_second = m_my_pos ? m_my_pos->Child(0) : nullptr;
  m_sec_ori_x = m_second ? m_second->LocalPosition().x : 0;
}

void TwoWindow::InitInfo() {
  BackGround::InitInfo();
  // Computed from the stored x, so repeated lay-outs don't add up. An offset of 10 becomes about
  // 10.905, the same stretch the base formula gives a picture standing 10 further right.
  SetLocalX(m_second, m_sec_ori_x * (1 + m_ratio));
}

void NightWindow::Connect(eng::Node& trans) {
  BackGround::Connect(trans);
  m_day = m_my_pos ? m_my_pos->Get<eng::Sprite>() : nullptr;
}

void NightWindow::InitInfo() {
  BackGround::InitInfo();
  // Off by default; EveningLiving::ResetLocation, which runs later in the lay-out, decides whether
  // it shows.
  if (m_day) m_day->SetEnabled(false);
}

// ---- light -----------------------------------------------------------------------------------

void BackLight::Connect(eng::Node* picture) {
  auto animator_of = [&](const char* name) -> eng::Animator* {
    eng::Node* n = picture ? picture->FindChild(name) : nullptr;
    return n ? n->Get<eng::Animator>() : nullptr;
  };
  m_light = animator_of("light");
  m_sky = animator_of("sky");
}

void BackLight::PlayBoth(const char* state) {
  if (m_light) m_light->Play(state);
  if (m_sky) m_sky->Play(state);
}

void BackLight::Morning() {
  PlayBoth("day");
}
void BackLight::Evening() {
  PlayBoth("night");
}
void BackLight::Sunset() {
  PlayBoth("sunset");
}
void BackLight::Sunrise() {
  PlayBoth("sunrise");
}

// ---- the place -------------------------------------------------------------------------------

Data::Data() = default;

void Data::SetEveningSource(std::function<bool()> is_evening) {
  EveningSource() = std::move(is_evening);
}

void Data::Lighting() {
  // Until a source is installed, places are lit as morning.
  bool evening = EveningSource() && EveningSource()();
  if (evening)
    m_backLight.Evening();
  else
    m_backLight.Morning();
}

void Data::Connect(eng::Node& trans, Data* clone) {
  m_trans = &trans;
  m_location.SetPlace(&trans);
  m_location_wait.SetPlace(&trans);
  eng::Node* picture = trans.Child(0);
  m_backLight.Connect(picture);
  if (m_backgroud) m_backgroud->Connect(trans);
  if (picture && picture->Get<eng::Sprite>() && picture->Get<eng::Sprite>()->picture) {
    // The edges are read from the picture's Position() but used later as offsets from the place's
    // x, so the place must stand at x 0 while it is connected.
    float half = HalfWidth(picture);
    float x = picture->Position().x;
    m_left_x = x - half;
    m_right_x = x + half;
  }
  // Children 1 … n are the touchables; a copy of a place shares its original's.
  Touch::Manager* touches = Touch::Manager::Instance();
  if (!touches) return;
  // The original must be connected before its copy. Otherwise it has no node yet and the copy
  // registers its own children.
  if (clone && clone->m_trans) {
    touches->ShareTouchs(trans.Name(), clone->m_trans->Name());
    return;
  }
  for (int i = 1; i < trans.ChildCount(); ++i) touches->Add(*trans.Child(i));
}

void Data::InitData() {
  m_location.InitData();
  m_location_wait.InitData();
}

void Data::Init(Data& prePlace) {
  if (!m_trans) return;
  // Puts this left edge on the previous right edge. With the previous place at 0, its right edge
  // at 20 and this left edge at -15, x becomes 35, and 35 - 15 = 20.
  float x = prePlace.Position().x + prePlace.m_right_x - m_left_x;
  eng::Vec3 p = m_trans->LocalPosition();
  m_trans->SetLocalPosition({x, p.y, p.z});
  m_trans->SetActive(true);
  CreateTouchs();
  // InitInfo sets the index to 0 before ResetLocation clears the lists. Clear then remembers no
  // fired event, and the re-added ones are pending. The background reads the place's x, so it
  // follows the positioning above.
  m_location.InitInfo();
  m_location_wait.InitInfo();
  if (m_backgroud) m_backgroud->InitInfo();
  ResetLocation();
  Lighting();
}

void Data::Init_First() {
  if (!m_trans) return;
  eng::Vec3 p = m_trans->LocalPosition();
  // The first place has no neighbour, so its left edge goes to -Camera_Helf.
  m_trans->SetLocalPosition({-GameValue::Camera_Helf - m_left_x, p.y, p.z});
  m_trans->SetActive(true);
  CreateTouchs();
  m_location.InitInfo();
  m_location_wait.InitInfo();
  if (m_backgroud) m_backgroud->InitInfo();
  ResetLocation();
  Lighting();
}

void Data::LoadSave(const Save::PlaceElem& save) {
  if (!m_trans) return;
  eng::Vec3 p = m_trans->LocalPosition();
  m_trans->SetLocalPosition({save.m_pos, p.y, p.z});
  m_trans->SetActive(true);
  LoadSaveTouchs();
  // The saved index is set first and the lists are filled in loading mode, which leaves it alone.
  // Current() comes last so that later re-lays keep track of fired events by position.
  // ResetLocation and Lighting read the player's state and the time of day, so those must be
  // restored beforehand.
  m_location.LoadSave(save.m_location);
  m_location_wait.LoadSave(save.m_location_wait);
  if (m_backgroud) m_backgroud->InitInfo();
  ResetLocation();
  Lighting();
  m_location.Current();
  m_location_wait.Current();
}

void Data::Save() {
  // Writes into the record the save manager also holds, so no hand-over is needed. The record must
  // exist, as it does for places made by LoadPlaceXml.
  m_save->m_location = m_location.Index();
  m_save->m_location_wait = m_location_wait.Index();
  m_save->m_pos = m_trans ? m_trans->LocalPosition().x : 0;
}

void Data::Moving(float d) {
  if (!m_trans) return;
  eng::Vec3 p = m_trans->LocalPosition();
  m_trans->SetLocalPosition({p.x - d, p.y, p.z});
  if (m_backgroud) m_backgroud->Update(d);
}

bool Data::OutOfCamera() {
  if (!m_trans) return false;
  // The place counts as gone once its right edge reaches -Camera_Helf. The test also switches the
  // node off, so it is more than a query.
  if (m_trans->Position().x + m_right_x > -GameValue::Camera_Helf) return false;
  m_trans->SetActive(false);
  return true;
}

eng::Vec3 Data::Position() const {
  return m_trans ? m_trans->LocalPosition() : eng::Vec3{};
}

namespace {
const std::vector<Touch::Data*>& TouchsOf(const eng::Node* trans) {
  // The empty list is static so that a reference to it stays valid after the return.
  static const std::vector<Touch::Data*> none;
  Touch::Manager* touches = Touch::Manager::Instance();
  return touches && trans ? touches->Touchs(trans->Name()) : none;
}
}  // namespace

// A new period: nothing touched yet, and each thing decides whether it shows.
void Data::CreateTouchs() {
  for (Touch::Data* t : TouchsOf(m_trans)) {
    t->m_isTouched = false;
    // The saved flag is cleared along with the live one, so a later load doesn't bring back
    // touches from the previous period.
    if (t->m_save) t->m_save->m_isTouch = false;
    t->Create();
  }
}

void Data::LoadSaveTouchs() {
  for (Touch::Data* t : TouchsOf(m_trans)) {
    if (!t->m_save) continue;
    t->m_isTouched = t->m_save->m_isTouch;
    t->Show(*t->m_save);
  }
}

void Data::InitLoadInfo() {
  for (auto& t : m_save->m_touch) {
    if (!t) continue;
    t->m_isShow = 0;
    t->m_isTouch = false;
  }
}

void Data::Close() {
  if (m_trans) m_trans->SetActive(false);
}

// ---- factory and manager ---------------------------------------------------------------------

std::unique_ptr<Data> Factory::Create(std::string_view key) {
  if (key == "startbed") return std::make_unique<StartBed>();
  if (key == "morningliving") return std::make_unique<MorningLiving>();
  if (key == "inwork") return std::make_unique<Inwork>();
  if (key == "eveningliving") return std::make_unique<EveningLiving>();
  if (key == "bed") return std::make_unique<Bed>();
  if (key == "street") return std::make_unique<Street>();
  if (key == "weekliving") return std::make_unique<WeekLiving>();
  // An unknown key still yields a working place, just without a background or events of its own.
  return std::make_unique<Data>();
}

void Manager::LoadPlaceXml() {
  auto& tables = TextData::Manager::Instance();
  if (!tables.m_place) return;
  for (auto& row : tables.m_place->m_list) {
    auto place = Factory::Create(row.m_placeName);
    place->m_name = row.m_placeName;
    // Points into the table row, so the table has to outlive the places and its rows must not
    // move.
    place->m_callName = &row.m_callName;
    place->m_save = std::make_shared<Save::PlaceElem>(row.m_placeName);
    if (Save::Manager* saves = Save::Manager::Instance()) saves->AddPlace(place->m_save);
    // Keeps the table's order for InitData and InitLoadInfo. Each key here also has an entry in
    // Datas, so their lookups by [] find a place.
    m_order.push_back(row.m_placeName);
    Datas[row.m_placeName] = std::move(place);
  }
}

void Manager::LoadPlace(eng::Node& root) {
  for (int i = 0; i < root.ChildCount(); ++i) {
    eng::Node* child = root.Child(i);
    auto it = Datas.find(child->Name());
    // A scene child without a table row is skipped and keeps its active state, while connected
    // places are hidden until they are laid out.
    if (it == Datas.end()) continue;
    it->second->Connect(*child);
    child->SetActive(false);
  }
}

void Manager::InitData() {
  for (auto& key : m_order) Datas[key]->InitData();
}

void Manager::InitLoadInfo() {
  for (auto& key : m_order) Datas[key]->InitLoadInfo();
}

// Null for an unknown key; the manager keeps ownership of the place.
Data* Manager::Get(std::string_view key) const {
  auto it = Datas.find(key);
  return it == Datas.end() ? nullptr : it->second.get();
}

}  // namespace Place
