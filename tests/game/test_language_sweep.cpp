// The language sweep: in Korean, in Japanese and after a switch each way on the title, every view
// and page of the game is opened and every label shown is read. A Japanese label must hold no
// Hangul and a Korean one no kana, but for a name the player typed. A new view joins the sweep
// with one row in TitleViews() or PlayViews().
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/core/text.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/partner.h"
#include "game/characters/player.h"
#include "game/content/game_value.h"
#include "game/content/manager.h"
#include "game/core/world.h"
#include "game/day/time_flow.h"
#include "game/endings/album.h"
#include "game/endings/credits.h"
#include "game/endings/ending_info.h"
#include "game/endings/ending_manager.h"
#include "game/endings/endings_wire.h"
#include "game/investigation/fight.h"
#include "game/investigation/items.h"
#include "game/persistence/base_data.h"
#include "game/persistence/panels/panels.h"
#include "game/persistence/save_manager.h"
#include "game/evidence/evidence.h"
#include "game/queue/scene_ops.h"
#include "game/queue/step_queue.h"
#include "game/title/boot.h"
#include "game/title/main_page.h"
#include "game/minigames/minigame.h"
#include "game/touch/touch.h"
#include "game/views/config.h"
#include "game/views/minigame_menu.h"
#include "game/views/explain.h"
#include "game/views/view_manager.h"
#include "game/views/lawyer.h"
#include "tests/game/game_fixture.h"
// the recollection popup
#include "game/story/recollect.h"
#include "game/views/recollect_popup.h"
// the betrayal cut-in
#include "game/touch/betrayal.h"
#include "game/touch/touch.h"

namespace {

constexpr const char* kTitle = "MainGame/mainpage/title";
constexpr const char* kEndings = "MainGame/endings/";
const std::string kPicture = std::string(kEndings) + "picture/view";
const std::string kCredits = std::string(kEndings) + "picture/credits";
const std::string kLoadPanel = "MainGame/saveslots/load";
const std::string kJapanese(GameValue::Language_Japanese);
const std::string kKorean(GameValue::Language_Korean);

bool IsHangul(char32_t c) {
  return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
         (c >= 0x3130 && c <= 0x318F);
}
bool IsKana(char32_t c) {
  return c >= 0x3040 && c <= 0x30FF;
}

// The text with every typed name taken out: what is left must be in the language.
std::string WithoutNames(std::string text, const std::vector<std::string>& typed) {
  for (const std::string& name : typed)
    if (!name.empty()) text = eng::text::ReplaceAll(std::move(text), name, "");
  return text;
}

// "path: text" for each label shown now whose text is of the other language.
std::vector<std::string> Leaks(eng::Node& root, const std::string& language,
                               const std::vector<std::string>& typed) {
  std::vector<std::string> found;
  const bool japanese = language == kJapanese;
  root.Walk([&](eng::Node& n) {
    eng::Label* label = n.Get<eng::Label>();
    if (!label || !n.ActiveInHierarchy() || label->text.empty()) return;
    for (char32_t c : eng::text::ToU32(WithoutNames(label->text, typed)))
      if (japanese ? IsHangul(c) : IsKana(c)) {
        found.push_back(n.Path() + ": " + label->text);
        return;
      }
  });
  return found;
}

struct Sweep;

// One view or page: how to bring it up, the node that shows while it is up (so a view that no
// longer opens fails the sweep instead of passing it unseen), and how to put it away so the next
// one starts clean.
struct View {
  const char* name;
  std::function<void(Sweep&)> open;
  std::string shows;
  std::function<void(Sweep&)> close;
};

struct Sweep {
  explicit Sweep(const std::string& device) : h(Options(device)) {}
  static eng::HarnessOptions Options(const std::string& device) {
    eng::HarnessOptions o = game_test::GameScene(1.0f / 30);
    o.language = device;
    return o;
  }

  eng::Harness h;
  game::World world;
  std::vector<std::string> typed;  // names the player typed: left alone
  std::vector<std::string> leaks;

  bool Until(const std::function<bool()>& done, float seconds) {
    return game_test::Until(h, seconds, done);
  }
  static std::string Page() { return game_test::Page(); }
  eng::Node* Node(const std::string& path) { return h.GetScene().Root().FindPath(path); }
  std::string Language() const { return TextData::Language::Current(); }

  void Boot() {
    ASSERT_TRUE(h.Ok()) << h.Error();
    ASSERT_TRUE(game_test::BootToTitle(h)) << "boot";
  }
  // The player's choice on the title's language control.
  void Switch(const std::string& language) {
    ASSERT_TRUE(h.Tap(std::string(kTitle) + "/language/current"));
    ASSERT_TRUE(h.Tap(std::string(kTitle) + "/language/select/" +
                      (language == kJapanese ? "japanese" : "korean")));
    eng::Node* overlay = Node(std::string(kTitle) + "/language/overlay");
    ASSERT_TRUE(Until([&] { return !overlay->ActiveSelf(); }, 30)) << "switch";
    ASSERT_EQ(Language(), language);
  }
  // Some label shown now holds the text.
  bool Shows(const std::string& text) {
    bool found = false;
    h.GetScene().Root().Walk([&](eng::Node& n) {
      eng::Label* label = n.Get<eng::Label>();
      if (label && n.ActiveInHierarchy() && label->text.find(text) != std::string::npos)
        found = true;
    });
    return found;
  }
  void Look(const std::string& where) {
    for (const std::string& leak : Leaks(h.GetScene().Root(), Language(), typed))
      leaks.push_back(where + " | " + leak);
  }
  void Sweep_(const std::vector<View>& views) {
    for (const View& v : views) {
      v.open(*this);
      h.Frames(3);
      eng::Node* shown = Node(v.shows);
      EXPECT_TRUE(shown && shown->ActiveInHierarchy()) << v.name << " did not open: " << v.shows;
      Look(v.name);
      if (v.close) v.close(*this);
      h.Frames(1);
    }
  }

  // Play, with the first morning's guide and events out of the way so views open at once.
  void NewGame() {
    ASSERT_TRUE(h.Tap(std::string(kTitle) + "/buttons/fastnew"));
    ASSERT_TRUE(Until([] { return Page() == "ingame"; }, 20)) << "new game";
    FreePlay();
  }
  void FreePlay() {
    Action::Manager::Instance()->InitInfo();
    TimeFlow::Manager::Instance()->m_scenMover.m_event = nullptr;
    h.Frames(2);
  }
  // A step whose view a test opens and closes by hand, holding the queue meanwhile.
  void Hold(const char* kind, std::function<void()> open) {
    Action::Manager::Instance()->Add(std::make_unique<game_test::Waiting>(kind, std::move(open)));
    h.Frames(1);
  }
};

Ending::Manager& Endings() {
  return *Ending::Manager::Instance();
}
BaseData::Manager& Base() {
  return *BaseData::Manager::Instance();
}

// Endings got before: one with no name typed, one bought in the album in Korean (its stand-in
// name is Korean whatever the language now), one with a name the player typed.
void GiveEndings(Sweep& s) {
  Base().m_cloud.m_EndingData.Set("각방", {"", false});
  Base().m_cloud.m_EndingData.Set("용서", {"아내", true});
  Base().m_cloud.m_EndingData.Set("재결합", {"민준", true});
  Base().m_cloud.m_hint.push_back("용서");
  s.typed.push_back("민준");
  Endings().SetFromBaseData();
}

// Everything reached from the title page.
std::vector<View> TitleViews() {
  return {
      // The title itself, as the boot or the switch left it.
      {"title", [](Sweep&) {}, kTitle, nullptr},
      // The album, its window for one ending (got and not got) and a bought hint.
      {"album", [](Sweep& s) { s.h.Tap(std::string(kTitle) + "/buttons/album"); },
       std::string(kEndings) + "album", nullptr},
      {"album: an ending not got",
       [](Sweep& s) { s.h.Tap(std::string(kEndings) + "album/normal/합의이혼"); },
       std::string(kEndings) + "album/select",
       [](Sweep& s) { s.Node(std::string(kEndings) + "album/select")->SetActive(false); }},
      {"album: a hint",
       [](Sweep& s) {
         s.h.Tap(std::string(kEndings) + "album/normal/용서");
         s.h.Tap(std::string(kEndings) + "album/select/hint");
       },
       std::string(kEndings) + "album/hint",
       [](Sweep& s) {
         s.h.Tap(std::string(kEndings) + "album/hint/close");
         s.Node(std::string(kEndings) + "album/select")->SetActive(false);
       }},
      // The picture of each ending got, from the album: its title and story with the name kept.
      {"picture: no name typed", [](Sweep&) { Endings().Show_RandomPicture("각방"); }, kPicture,
       [](Sweep&) { Endings().Close_Picture(); }},
      {"picture: bought in the album", [](Sweep&) { Endings().Show_RandomPicture("용서"); },
       kPicture, [](Sweep&) { Endings().Close_Picture(); }},
      {"picture: a typed name", [](Sweep&) { Endings().Show_RandomPicture("재결합"); }, kPicture,
       [](Sweep&) {
         Endings().Close_Picture();
         Endings().Close_Album();
       }},
      // The load panel the title opens.
      {"load panel from the title",
       [](Sweep& s) { s.h.Tap(std::string(kTitle) + "/buttons/load"); }, kLoadPanel,
       [](Sweep&) { Save::Panels::Instance()->CloseLoadUI(); }},
      // The question whether to carry the last story's evidence over.
      {"evidence carry-over question",
       [](Sweep& s) { s.Node(std::string(kTitle) + "/evidence")->SetActive(true); },
       std::string(kTitle) + "/evidence",
       [](Sweep& s) { s.Node(std::string(kTitle) + "/evidence")->SetActive(false); }},
      // The ending conditions page.
      {"ending conditions", [](Sweep& s) { s.h.Tap(std::string(kTitle) + "/buttons/conditions"); },
       std::string(kEndings) + "conditions", [](Sweep&) { Endings().m_checkData.Close(); }},
      // The credits, as the picture after an ending leads to them.
      {"credits",
       [](Sweep& s) {
         Endings().m_picture.Show(*Endings().Find("각방"));
         Endings().m_picture.Close();
         s.h.Frames(1);
       },
       kCredits,
       [](Sweep& s) { Ending::LeaveCredits(s.Node(std::string(kEndings) + "picture/credits")); }},
  };
}

GameUI::Manager& Views() {
  return *GameUI::Manager::Instance();
}

// Everything of play, from the first morning on.
std::vector<View> PlayViews() {
  return {
      // The top bar over the walk.
      {"play", [](Sweep& s) { s.h.Seconds(1); }, "MainGame/ingame/views/overlay/topbar", nullptr},
      // The settings view and its panels.
      {"settings", [](Sweep& s) { s.Hold("Config", [] { GameUI::ConfigView::Instance()->On(); }); },
       "MainGame/ingame/views/views/config/panel",
       [](Sweep&) { GameUI::ConfigView::Instance()->Off(); }},
      {"save panel",
       [](Sweep& s) {
         ASSERT_TRUE(Save::Manager::Instance()->Save(1));
         s.Hold("SaveUI", [] { Save::Panels::Instance()->OpenSaveUI(); });
       },
       "MainGame/saveslots/save", [](Sweep&) { Save::Panels::Instance()->CloseSaveUI(); }},
      {"load panel",
       [](Sweep& s) { s.Hold("LoadUI", [] { Save::Panels::Instance()->OpenLoadUI(); }); },
       kLoadPanel, [](Sweep&) { Save::Panels::Instance()->CloseLoadUI(); }},
      // The explanation pages, every one of them.
      {"explanation pages",
       [](Sweep& s) {
         s.Hold("Explain", [] { GameUI::Explain::Instance()->Open(false); });
         auto* pages = s.Node("MainGame/ingame/views/views/explain")->Get<s_ui_explain>();
         for (int page = 1; pages && page < pages->Pages(); ++page) {
           s.h.Frames(1);
           s.Look("explanation page " + std::to_string(page));
           pages->Next();
         }
       },
       "MainGame/ingame/views/views/explain", [](Sweep&) { GameUI::Explain::Instance()->Close(); }},
      // The weekend's choice of a date.
      {"weekend choice", [](Sweep&) { Action::Scene::DateSelect(); },
       "MainGame/ingame/views/views/selectdate", [](Sweep&) { Views().m_select_date.Close(); }},
      // A thought holding the partner's name: the first night's doubt.
      {"thought",
       [](Sweep& s) {
         auto& lines = Player::Manager::Instance()->m_monologue.m_list[0].m_real_data;
         ASSERT_FALSE(lines.empty());
         Action::Scene::Think(lines.front().String());
         // Typed out in full, it names the partner as the game shows the name now.
         const std::string name = Partner::Manager::Instance()->GetName();
         EXPECT_TRUE(s.Until([&] { return s.Shows(name); }, 5)) << lines.front().String();
       },
       "MainGame/ingame/views/overlay/think",
       [](Sweep& s) {
         Views().m_think.Off();
         s.FreePlay();
       }},
      // A notice over play, with a code text.
      {"info message",
       [](Sweep&) {
         Action::Scene::OpenInfoMessage(TextData::Manager::Instance().Code("touch_wait"));
       },
       "MainGame/ingame/views/views/infomessage",
       [](Sweep& s) {
         Views().m_infoMessage.Close();
         s.FreePlay();
       }},
      // The betrayal cut-in over the café's scene: its photo and rush labels.
      {"betrayal cut-in",
       [](Sweep&) {
         Action::Scene::CutInPopUp(
             *Touch::Manager::Instance()->GetAs<Touch::Betray::Base>("street", "b_cafe"));
       },
       "MainGame/ingame/views/views/cutin/photo",
       [](Sweep& s) {
         Views().m_cutinPopup.Close();
         s.FreePlay();
       }},
      // The recollection popup: a finished paragraph, its name with "(3/3)" and its buttons.
      {"recollection popup",
       [](Sweep&) {
         auto* umbrella = GameData::Recollect::Manager::Instance()->Find("umbrella");
         ASSERT_NE(umbrella, nullptr);
         umbrella->state = 713;
         umbrella->ReconstructAffirmation();
         Action::Scene::OpenRecollectPopup(*umbrella, umbrella->m_affirmation[3]);
       },
       "MainGame/ingame/views/views/recollectpopup/panel",
       [](Sweep& s) {
         GameUI::RecollectPopup::Instance()->Close();
         s.FreePlay();
       }},
      // The partner's small talk in a bubble.
      {"talk bubble",
       [](Sweep&) {
         const auto* talk = Partner::Manager::Instance()->DummyTalk();
         ASSERT_NE(talk, nullptr);
         Action::Scene::BubbleTalkPlayer(talk->player.String());
       },
       "MainGame/ingame/views/overlay/bubbletalk",
       [](Sweep& s) {
         Views().m_bubbleTalk.Off();
         s.FreePlay();
       }},
      // A fight: the partner's line typed out and the choice words, then the voodoo doll's
      // question (a doll held through the items' seam).
      {"fight",
       [](Sweep& s) {
         auto* fights = GameData::Fight::Manager::Instance();
         ASSERT_NE(fights, nullptr);
         Action::Scene::FightStart(fights->Find("우체통"), nullptr, nullptr);
         EXPECT_TRUE(s.Until([] { return Views().m_fight.m_select->ActiveInHierarchy(); }, 10));
       },
       "MainGame/ingame/views/views/fight/contents",
       [](Sweep& s) {
         Views().m_fight.End();
         s.FreePlay();
       }},
      {"fight: the voodoo doll",
       [](Sweep& s) {
         GameData::Fight::Hooks::Get().dollHeld = [] { return true; };
         Action::Scene::FightStart(GameData::Fight::Manager::Instance()->Find("충전기"), nullptr,
                                   nullptr);
         EXPECT_TRUE(s.Until([] { return Views().m_fight.m_voodoo.m_quest->ActiveInHierarchy(); },
                             10));
       },
       "MainGame/ingame/views/views/fight/voodoo/question",
       [](Sweep& s) {
         GameData::Fight::Hooks::Get().dollHeld = nullptr;
         Views().m_fight.End();
         s.FreePlay();
       }},
      // The top bar's item icons, every one held (the tracker planted, for its marker).
      {"item icons",
       [](Sweep&) {
         auto* items = GameData::Item::Manager::Instance();
         for (const char* key : {"tracker", "recorder", "goodpotion", "badpotion", "voodoodoll"})
           items->Find(key)->Buy();
         items->Install("tracker")->Install();
       },
       "MainGame/ingame/views/overlay/topbar/items/voodoodoll",
       [](Sweep&) {
         for (const char* key : {"tracker", "recorder", "goodpotion", "badpotion", "voodoodoll"})
           GameData::Item::Manager::Instance()->Find(key)->Dump();
       }},
      // The fortune teller's shop with a ware chosen (its explanation in the info panel).
      {"fortune teller's shop",
       [](Sweep& s) {
         Player::Manager::Instance()->m_money.Plus(9000);
         Action::Scene::OpenFortuneTeller();
         s.h.Frames(2);
         Views().m_fortuneTeller.SelectGoodPotion();
       },
       "MainGame/ingame/views/views/fortuneteller/buy",
       [](Sweep& s) {
         Views().m_fortuneTeller.Close();
         s.FreePlay();
       }},
      // The lawyer view: the first meeting's greeting, then a cell asked about (the reward
      // button and the office's offer in the panel).
      {"lawyer",
       [](Sweep& s) {
         Base().m_local.m_isVisitLawyerOffice = false;
         Action::Scene::OpenLawyer();
         s.h.Frames(2);
         GameUI::Lawyer* lawyer = GameUI::Lawyer::Instance();
         s.Look("lawyer greeting");
         lawyer->TalkAgain();
         lawyer->SelectItem(0);
         lawyer->ActiveSelectItem();
       },
       "MainGame/ingame/views/views/lawyer/nohire/reward",
       [](Sweep& s) {
         GameUI::Lawyer::Instance()->RealClose();
         s.FreePlay();
       }},
      // The install flight: the tracker's icon on its way to the bedside object.
      {"install flight",
       [](Sweep&) {
         Action::Scene::StartItemInstall(*Touch::Manager::Instance()->Get("bed", "tbag"));
       },
       "MainGame/ingame/views/views/iteminstall/tracker",
       [](Sweep& s) {
         EXPECT_TRUE(s.Until([] { return !Views().m_itemInstall.IsOpen(); }, 4));
         s.FreePlay();
       }},
      // The found-item box once its icon has landed, and the game-info view with Ju speaking.
      {"found-item box",
       [](Sweep& s) {
         GameData::Evidence::Manager::Instance()->Find("pic3")->Get(true);
         EXPECT_TRUE(s.Until([] { return Views().m_evidenceInfoBox.IsOpen() &&
                                         !Views().m_evidenceInfoBox.IsFlying(); }, 4));
       },
       "MainGame/ingame/views/views/evidenceinfo/box",
       [](Sweep& s) {
         Views().m_evidenceInfoBox.Close();
         s.FreePlay();
       }},
      {"game-info view",
       [](Sweep& s) {
         Action::Scene::OpenGameInfo(true);
         s.h.Frames(2);
         Views().m_gameInfo.m_evidence.Select(0);
         Views().m_gameInfo.m_evidence.SpeakJu();
       },
       "MainGame/ingame/views/views/gameinfo/evidence",
       [](Sweep& s) {
         Views().m_gameInfo.Off();
         s.FreePlay();
       }},
      // The revenge question.
      {"revenge question", [](Sweep&) { Action::Scene::OpenRevenge(); },
       "MainGame/ingame/views/views/revenge/back/ig2_revenge",
       [](Sweep& s) {
         Views().m_revenge.Off();
         s.FreePlay();
       }},
      // The minigames: the developer panel, the number lock, "don't move" with the pointer's hint.
      {"minigame panel", [](Sweep&) { GameUI::MiniGame::Instance()->On(); },
       "MainGame/ingame/views/views/minigamemenu/panel",
       [](Sweep&) { GameUI::MiniGame::Instance()->Off(); }},
      {"number lock", [](Sweep&) { Action::Scene::Play_MiniGame_Number(nullptr); },
       "MainGame/minigames/numberlock",
       [](Sweep& s) {
         s.h.Seconds(5.5f);
         s.Look("number lock's result");
         s.h.Seconds(2.5f);
         s.FreePlay();
       }},
      {"don't move",
       [](Sweep& s) {
         s.h.Device().motion = eng::MotionState::Absent;
         Action::Scene::Play_MiniGame_DontMove(nullptr);
       },
       "MainGame/minigames/dontmove/hint",
       [](Sweep& s) {
         s.h.Tap("MainGame/minigames/dontmove/giveup");
         s.h.Frames(2);
         s.Look("don't move's result");
         s.h.Seconds(1.5f);
         s.h.Device().motion = eng::MotionState::Ready;
         s.FreePlay();
       }},
      // The pay envelopes: the board's instruction and reset, then an envelope's reveal; the
      // voodoo doll: its instruction beside the close button, then a stab.
      {"salary", [](Sweep&) { Action::Scene::Play_MiniGame_Salary(); }, "MainGame/minigames/salary",
       [](Sweep& s) {
         s.h.Tap("MainGame/minigames/salary/1");
         s.h.Seconds(0.8f);
         s.Look("salary's reveal");
         s.h.Seconds(1.5f);
         s.FreePlay();
       }},
      {"voodoo doll", [](Sweep&) { Action::Scene::Play_MiniGame_VoodooDoll(); },
       "MainGame/minigames/voodoo",
       [](Sweep& s) {
         s.h.Tap("MainGame/minigames/voodoo/doll");
         s.h.Frames(2);
         s.Look("voodoo doll stabbed");
         s.h.Tap("MainGame/minigames/voodoo/close");
         s.FreePlay();
       }},
      // The ending panel, then the new ending's picture over the title and the credits.
      {"ending panel",
       [](Sweep& s) {
         s.FreePlay();
         s.Hold("EndingScene", [] {});
         ASSERT_TRUE(Ending::OpenEndingScene("가출"));
       },
       "MainGame/ingame/views/views/ending", nullptr},
      {"picture after the ending", [](Sweep& s) { GameUI::EndingInfo::Instance()->Next(); },
       kPicture, [](Sweep&) { Endings().m_picture.Close(); }},
      {"credits after the ending", [](Sweep&) {}, kCredits,
       [](Sweep& s) { Ending::LeaveCredits(s.Node(std::string(kEndings) + "picture/credits")); }},
  };
}

std::string Report(const std::vector<std::string>& leaks) {
  std::string out;
  for (const std::string& l : leaks) out += "\n  " + l;
  return out;
}

struct Case {
  const char* name;
  const char* device;  // the system language of a fresh device
  const char* to;      // the language picked on the title, "" for none
  const char* typed;   // the partner's name the player typed, "" for none
  const char* shown;   // the partner's name in play
};

TEST(LanguageSweep, EveryViewSpeaksTheLanguageItIsOpenedIn) {
  const Case cases[] = {
      {"Korean", "ko-KR", "", "", "유진"},
      {"Japanese", "ja-JP", "", "", "ひかる"},
      {"Korean, switched to Japanese", "ko-KR", "japanese", "", "ひかる"},
      {"Japanese, switched to Korean", "ja-JP", "korean", "", "유진"},
      // A name typed in Hangul stays as typed in Japanese play.
      {"Japanese, a Hangul name typed", "ja-JP", "", "서연", "서연"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sweep s(c.device);
    s.Boot();
    if (*c.to) s.Switch(c.to);
    if (::testing::Test::HasFatalFailure()) return;
    GiveEndings(s);
    s.Sweep_(TitleViews());
    if (*c.typed) {
      Partner::Manager::Instance()->SetName(c.typed);
      s.typed.push_back(c.typed);
    }
    s.NewGame();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Partner::Manager::Instance()->GetName(), c.shown);
    EXPECT_EQ(Save::Manager::Instance()->m_data.m_partnername, c.typed) << "the record keeps it";
    s.Sweep_(PlayViews());
    EXPECT_TRUE(s.leaks.empty()) << s.leaks.size()
                                 << " labels in the other language:" << Report(s.leaks);
  }
}

// A game played in one language, then loaded after a switch on the title: from the loading page
// to play, not one frame shows a text of the language before.
TEST(LanguageSweep, ALoadAfterASwitchShowsNothingOfTheLanguageBefore) {
  const Case cases[] = {
      {"Japanese, then Korean", "ja-JP", "korean", "", "유진"},
      {"Korean, then Japanese", "ko-KR", "japanese", "", "ひかる"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sweep s(c.device);
    s.Boot();
    s.NewGame();
    if (::testing::Test::HasFatalFailure()) return;
    s.h.Seconds(2);
    ASSERT_TRUE(Save::Manager::Instance()->Save(1));
    MainPage::Manager::Instance()->MainPageFromInGame();
    s.h.Frames(2);
    s.Switch(c.to);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(Save::Manager::Instance()->Load(1));
    MainPage::Manager::Instance()->Load();
    for (int frame = 0; frame < 300 && Sweep::Page() != "ingame"; ++frame) {
      s.h.Frames(1);
      s.Look("loading, frame " + std::to_string(frame));
    }
    s.h.Frames(10);
    s.Look("play");
    EXPECT_EQ(Partner::Manager::Instance()->GetName(), c.shown);
    EXPECT_TRUE(s.leaks.empty()) << s.leaks.size()
                                 << " labels in the other language:" << Report(s.leaks);
  }
}

}  // namespace
