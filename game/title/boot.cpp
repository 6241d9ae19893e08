/*
 * Carries the start-up page from its first status text to the title page. s_Loader runs a chain of
 * routines: code texts, image texts, language, network, ads, sign-in, the stored record, the
 * wiring steps, then the main page. Stages up to the sign-in await one another; from
 * loadDataFromLocal on, each step starts a routine of its own so that an animated status text can
 * run beside it. A stage that calls Fail returns without going on, so the chain ends there with
 * the reason kept. The ids in m_google and m_status_anim belong to those animations and must be
 * stopped before another text can stay on the label.
 */
#include "game/title/boot.h"

#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/content/manager.h"
#include "game/content/translate.h"
#include "game/persistence/base_data.h"
#include "game/persistence/save_manager.h"
#include "game/title/language_switch.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/title/screen_layout.h"
#include "game/views/widgets.h"

namespace {

// Until the text manager exists the key itself comes back, so a status can be written at any stage
// of the boot.
std::string Code(const char* key) {
  if (!TextData::Manager::HasInstance()) return key;
  return TextData::Manager::Instance().Code(key);
}

std::string Json(const std::string& s) {
  return eng::text::JsonQuote(s);
}

}  // namespace

namespace game {

bool BeginBoot(eng::Scene& scene) {
  eng::Node* startup = scene.Root().FindPath("MainGame/mainpage/startup");
  if (!startup) return false;
  startup->SetActive(true);
  return true;
}

// The functions keep a reference to the scene and look the nodes up afresh on each call, so they
// hold no node pointer that could go stale, but they must not outlive the scene.
void PublishTitleState(eng::Scene& scene) {
  scene.Publish("boot", [&scene] {
    eng::Node* startup = scene.Root().FindPath("MainGame/mainpage/startup");
    const s_Loader* loader = startup ? startup->Get<s_Loader>() : nullptr;
    if (!loader) return std::string("null");
    return "{\"status\":" + Json(loader->Status()) +
           ",\"done\":" + (loader->Done() ? "true" : "false") +
           ",\"failure\":" + Json(loader->Failure()) + "}";
  });
  scene.Publish("page", [&scene] {
    MainPage::Manager* m = MainPage::Manager::Instance();
    std::string page = m ? m->Page() : "";
    if (page.empty()) {
      // Before the main page is wired (or without it, in the development entry).
      eng::Node* startup = scene.Root().FindPath("MainGame/mainpage/startup");
      // Start-up is tested first, so it wins if both nodes are active; with neither active the
      // page is published as an empty string.
      eng::Node* inGame = scene.Root().FindPath("MainGame/ingame");
      if (startup && startup->ActiveInHierarchy())
        page = "startup";
      else if (inGame && inGame->ActiveInHierarchy())
        page = "ingame";
    }
    return Json(page);
  });
  scene.Publish("language", [] { return Json(Language::Stored()); });
}

}  // namespace game

void s_Loader::Describe(eng::ScriptDesc<s_Loader>& d) {
  d.field("m_start_language", &s_Loader::m_start_language);
}
ENG_SCRIPT(s_Loader);

// The children are optional: a missing one leaves its pointer null, and the later stages test for
// that before using it. The title state is published here, ahead of Start, so a boot that stops
// early can still be read.
void s_Loader::Awake() {
  eng::Node& page = GetNode();
  if (eng::Node* n = page.FindChild("status")) m_text = n->Get<eng::Label>();
  if (eng::Node* n = page.FindChild("version")) m_ver = n->Get<eng::Label>();
  if (eng::Node* n = page.FindChild("warning")) m_popup = n->Get<s_warning>();
  eng::Engine& engine = eng::Engine::Current();
  Layout::Apply(engine);
  if (eng::Device* device = engine.GetPlatform().device.get()) {
    device->KeepAwake(true);
    device->TargetFrameRate(60);
  }
  game::PublishTitleState(engine.GetScene());
}

// The label comes before m_status because m_text is also handed to the language step, which could
// change the text without going through Write.
const std::string& s_Loader::Status() const {
  return m_text ? m_text->text : m_status;
}

void s_Loader::Write(const std::string& text) {
  m_status = text;
  if (m_text) m_text->text = text;
}

void s_Loader::WriteKey(const char* key, const std::string& suffix) {
  Write(Code(key) + suffix);
}

// The sign-in stages read as progress ("게임 준비 중 (4/6)"), not as a bare counter.
std::string s_Loader::StageText(int stage) {
  // Without the text manager, stage 4 reads "loader_ready_game 4/6".
  return TextData::Manager::HasInstance()
             ? TextData::Manager::Instance().Code(
                   "loader_ready_game",
                   {static_cast<long long>(stage), static_cast<long long>(kStages)})
             : "loader_ready_game " + std::to_string(stage) + "/" + std::to_string(kStages);
}

void s_Loader::WriteStage(int stage) {
  Write(StageText(stage));
}

// Both animations stop first, or their next pass, at most a tenth of a second later, would write
// over the message. An empty message gets a default, so Failure() is not empty once this has run.
void s_Loader::Fail(const std::string& message) {
  StopRoutine(m_status_anim);
  StopRoutine(m_google);
  m_failure = message.empty() ? "the game could not start" : message;
  Write(m_failure);
  eng::Log::Write("[boot] " + m_failure);
}

// Step 1: what the first update sets up, then the code texts.
void s_Loader::Start() {
  eng::Engine& engine = eng::Engine::Current();
  // The walk starts at this node and does not stop at a match, so the topmost MainGame wins. With
  // none, main stays null and coLoad works from the scene root.
  for (eng::Node* p = &GetNode(); p; p = p->Parent())
    if (p->Name() == "MainGame") main = p;
  if (m_ver && engine.GetPlatform().device)
    m_ver->text = "version " + engine.GetPlatform().device->AppVersion();
  BaseData::Manager::CreateInstance().Init_Local();
  if (m_start_language) m_start_language->InitInfo();
  StartRoutine(coLoadCodeText());
}

// Runs until its id is stopped, showing zero to six dots and then starting again. The text is
// taken by value because the routine outlives the caller's temporary string.
eng::Routine s_Loader::coText(std::string text) {
  static const std::string kDots = "......";
  for (int dots = 0;; dots = (dots + 1) % 7) {
    Write(text + kDots.substr(0, size_t(dots)));
    co_await eng::Seconds{0.1f};
  }
}

eng::Routine s_Loader::coLoadCodeText() {
  // Written as a literal because the code texts are what this routine is about to load.
  Write("초기화");
  co_await eng::NextFrame{};
  TextData::Manager& text = TextData::Manager::CreateInstance();
  if (!text.LoadFirst()) {
    Fail(text.Error() ? text.Error()->Message() : "");
    co_return;
  }
  co_await eng::NextFrame{};
  if (!text.LoadImageText1()) {
    Fail(text.Error() ? text.Error()->Message() : "");
    co_return;
  }
  if (m_start_language) co_await m_start_language->InitData(m_text);
  co_await eng::NextFrame{};
  co_await coCheck_Internet();
}

// Looks at the network once a frame, with no time limit, until a carrier or local connection
// appears. The popup is opened only while it is not active, so waiting does not reopen it every
// frame.
eng::Routine s_Loader::coCheck_Internet() {
  WriteKey("loader_check_internet");
  eng::Device& device = *eng::Engine::Current().GetPlatform().device;
  for (;;) {
    eng::Reachability r = device.Network();
    if (r == eng::Reachability::Carrier || r == eng::Reachability::LocalArea) break;
    if (m_popup && !m_popup->isActive())
      m_popup->Active(nullptr, false, Code("connect_internet"), false);
    co_await eng::NextFrame{};
  }
  if (m_popup && m_popup->isActive()) m_popup->Close();
  co_await eng::NextFrame{};
  WriteKey("loader_ready_game_ing");
  co_await coLogin();
}

eng::Routine s_Loader::coLogin() {
  co_await eng::Seconds{0.1f};
  // The service gets ready on its own time: the boot does not wait for the callback and goes on
  // without ads when the platform has none.
  if (eng::Ads* ads = eng::Engine::Current().GetPlatform().ads.get()) {
    // The banner and the first rewarded video are asked for once the service is ready.
    ads->Init([ads] {
      ads->BannerRequestTop();
      ads->RewardedLoad();
    });
  }
  co_await eng::Seconds{0.1f};
  WriteKey("loader_ready_game_ing");
  co_await eng::Seconds{0.1f};
  co_await loginActive();
}

// An existing sign-in skips straight to the stored record. Otherwise the counter goes from 1 to 4,
// then to 5 and 6 in authenticated(); stages 2 and 3 are not shown.
eng::Routine s_Loader::loginActive() {
  co_await eng::Seconds{0.1f};
  WriteStage(1);
  eng::CloudSaves* cloud = eng::Engine::Current().GetPlatform().cloud.get();
  co_await eng::Seconds{1.0f};
  if (cloud && cloud->SignedIn()) {
    WriteKey("loader_auth");
    co_await eng::Seconds{1.0f};
    loadDataFromLocal();
    co_return;
  }
  WriteStage(4);
  co_await eng::Seconds{1.0f};
  co_await authenticated();
}

// A refused sign-in does not stop the boot: the answer is kept in m_login_answer and the stored
// record is read either way. Without a cloud service, waiting is cleared at once, the loop is
// skipped and the answer stays empty.
eng::Routine s_Loader::authenticated() {
  WriteStage(5);
  struct Answer {
    bool waiting = true;
    std::string text;
  };
  // The answer may come after this page is gone; it keeps its own state.
  auto answer = std::make_shared<Answer>();
  if (eng::CloudSaves* cloud = eng::Engine::Current().GetPlatform().cloud.get()) {
    cloud->SignIn([answer](bool ok, std::string message) {
      answer->text = ok ? Code("loader_login_success") : message;
      answer->waiting = false;
    });
  } else {
    answer->waiting = false;
  }
  static const std::string kDots = ".....";
  for (int dots = 1; answer->waiting; dots = (dots + 1) % 6) {
    WriteKey("loader_login_ing", kDots.substr(0, size_t(dots)));
    co_await eng::Seconds{0.1f};
  }
  WriteStage(6);
  m_login_answer = answer->text;
  co_await eng::Seconds{1.0f};
  loadDataFromLocal();
}

void s_Loader::loadDataFromLocal() {
  m_google = StartRoutine(coText(Code("loader_read_data")));
  BaseData::Manager::CreateInstance().Init(nullptr);
  // The record is read at once here; the player still sees the stage for a frame.
  StartRoutine([](s_Loader* self) -> eng::Routine {
    // The loader comes in as a parameter, which is copied into the coroutine's frame. A capture
    // would live in the temporary lambda, gone by the time the routine resumes.
    co_await eng::NextFrame{};
    self->Loading();
  }(this));
}

// coLoad waits twice before it runs a step that can fail, so m_status_anim already holds its id
// when Fail needs to stop it.
void s_Loader::Loading() {
  StartRoutine(coLoad());
  StopRoutine(m_google);
  m_google = 0;
  m_status_anim = StartRoutine(coText(Code("loader_loading")));
}

eng::Routine s_Loader::coLoad() {
  const eng::Seconds waitsecond{0.1f};
  eng::Node* root = main ? main : &eng::Engine::Current().GetScene().Root();
  // Labels authored in opaque black take the status label's colour.
  if (m_text) {
    const eng::Color black{0, 0, 0, 1};
    for (eng::Label* label : game::SceneLabels(*root))
      if (label->color == black) label->color = m_text->color;
  }
  co_await waitsecond;
  auto& page = MainPage::Manager::CreateInstance();
  page.ConnectMainGame(*root);
  if (eng::Node* mainPage = root->Child(0)) page.Connect(*mainPage);
  co_await waitsecond;
  // Steps run in list order and the first failure ends the boot, named by the step when it gives
  // no error text. The wait after each one lets the status animation move.
  for (game::WireStep& step : game::WireSteps()) {
    std::string error;
    if (!step.run(&error)) {
      Fail(error.empty() ? std::string("the boot stopped at ") + step.name : error);
      co_return;
    }
    co_await waitsecond;
  }
  // The wiring shows the in-game root for its own set-up; the title comes first.
  page.ConnectMainGame(*root);
  if (page.m_inGame) page.m_inGame->SetActive(false);
  // Reached only when every wiring step has succeeded, so the save is not read into a half-wired
  // game.
  if (Save::Manager* save = Save::Manager::Instance()) save->LoadFromIO();
  co_await waitsecond;
  co_await waitsecond;
  co_await waitsecond;
  StopRoutine(m_status_anim);
  m_status_anim = 0;
  // Hiding the start-up page ends this routine too: the flag first.
  m_done = true;
  page.DataInitEnd();
}

// Instance() rather than CreateInstance(): quitting before the boot has made these managers must
// not create them just to close them.
void s_maingame::OnQuit() {
  if (BaseData::Manager* base = BaseData::Manager::Instance()) base->Close();
  if (Save::Manager* save = Save::Manager::Instance()) save->CloseIO();
}
ENG_SCRIPT(s_maingame);
