// The music player's fades and background locks, the effects behind the other pieces' hooks and
// the sound switch, on the game's own scene and clips.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "game/characters/player_else.h"
#include "game/endings/ending_data.h"
#include "game/persistence/base_data.h"
#include "game/queue/step_queue.h"
#include "game/sound/sound.h"
#include "game/title/main_page.h"
#include "game/title/new_game.h"
#include "game/views/config.h"
#include "game/world/location_events.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr float kDt = 0.1f;  // ten frames a second keeps the fade arithmetic readable

// Sound tests share this fixture. `sound` and `bgm` stay null until Wire runs, so a test must call
// Wire or WireAndSettle before it touches either. Members are destroyed in reverse order, so
// `world` goes before the harness whose scene it was wired to.
struct SoundTest : ::testing::Test {
  eng::Harness h{game_test::GameScene(kDt)};
  game::World world;
  Sound::Manager* sound = nullptr;
  Sound::Bgm* bgm = nullptr;

  void SetUp() override { ASSERT_TRUE(h.Ok()) << h.Error(); }

  // `soundOn`: the switch as the device record holds it at boot.
  void Wire(bool soundOn = true) {
    // The record is set before the wiring because the sound manager takes its starting state from
    // it: Wire(false) leaves IsOn() false with no further call.
    BaseData::Manager::CreateInstance().m_local.isSoundOn = soundOn;
    std::string error;
    ASSERT_TRUE(Sound::WireIntoGame(h.GetScene().Root(), &error)) << error;
    // Both pointers are fetched again on each call, since some tests wire several times, each time
    // inside a new World.
    sound = Sound::Manager::Instance();
    bgm = &sound->m_bgm;
  }
  // Boot, then the title's two-second rise.
  void WireAndSettle() {
    Wire();
    // 21 frames of 0.1 s make 2.1 s, one frame more than the two-second rise, so float rounding
    // cannot leave the volume just short of 1.
    h.Frames(21);
    ASSERT_FLOAT_EQ(bgm->m_start->volume, 1);
  }

  // The last voice started for a clip of the scene's sound folder.
  const eng::RecordingAudio::Voice* Voice(const std::string& clip) {
    int id = h.Audio().ClipId("sound/out/" + clip + ".mp3");
    const auto& v = h.Audio().voices;
    // Walks from the newest voice to the oldest. The test compares before it decrements, so the
    // body sees size - 1 down to 0 and an empty list is skipped.
    for (int i = static_cast<int>(v.size()); i-- > 0;)
      if (v[i].clip == id) return &v[i];
    return nullptr;
  }
  // A clip that has never been started counts as not playing.
  bool Playing(const std::string& clip) {
    const auto* v = Voice(clip);
    return v && v->playing;
  }
  // Counts music clips, not voices: each clip adds at most 1, judged by its newest voice alone.
  int MusicVoicesPlaying() {
    int n = 0;
    for (const char* c : {"bgm_title", "bgm_calm", "bgm_uneasy", "bgm_grim", "bgm_fight",
                          "bgm_ending_good", "bgm_ending_bad", "bgm_ending_normal"})
      n += Playing(c);
    return n;
  }
  std::string Track(const eng::AudioSource* s) { return bgm->TrackName(s); }
};

TEST_F(SoundTest, TitleRisesFromSilenceInTwoSecondsAndLoopsItsRegion) {
  Wire();
  ASSERT_TRUE(Playing("bgm_title"));
  EXPECT_FLOAT_EQ(Voice("bgm_title")->gain, 0);
  EXPECT_TRUE(Voice("bgm_title")->loop);
  // The regions are keyed by clip id, and at() throws when the title has none, which fails the
  // test here.
  auto region = h.Audio().loop_regions.at(h.Audio().ClipId("sound/out/bgm_title.mp3"));
  EXPECT_FLOAT_EQ(region.first, 0.15f);
  EXPECT_NEAR(region.second, 48.15f, 1e-4);
  // 10 frames are 1 s, half of the two-second rise, hence a gain of 0.5.
  h.Frames(10);
  EXPECT_NEAR(Voice("bgm_title")->gain, 0.5f, 1e-4);
  h.Frames(11);
  EXPECT_FLOAT_EQ(Voice("bgm_title")->gain, 1);
  EXPECT_EQ(Track(bgm->m_current), "start");
}

TEST_F(SoundTest, CrossFadeMovesBothVolumesAtOnePerSecond) {
  WireAndSettle();
  bgm->First();
  EXPECT_TRUE(bgm->IsFading());
  EXPECT_FLOAT_EQ(bgm->m_first->volume, 0);
  // 0.3 s at one unit per second takes 0.3 off the old track and gives it to the new one.
  h.Frames(3);
  EXPECT_NEAR(bgm->m_start->volume, 0.7f, 1e-4);
  EXPECT_NEAR(bgm->m_first->volume, 0.3f, 1e-4);
  EXPECT_NEAR(Voice("bgm_calm")->gain, 0.3f, 1e-4) << "the platform hears the fade";
  // With the 3 frames above this makes 1.1 s, just past the end of the one-second fade.
  h.Frames(8);
  EXPECT_FALSE(bgm->IsFading());
  EXPECT_EQ(Track(bgm->m_current), "first");
  EXPECT_FLOAT_EQ(bgm->m_first->volume, 1);
  EXPECT_FALSE(Playing("bgm_title")) << "the old track is stopped, not left silent";
  // The track just left is remembered here.
  EXPECT_EQ(Track(bgm->m_before), "start");
}

TEST_F(SoundTest, AskingForTheTrackFadingInChangesNothing) {
  WireAndSettle();
  bgm->Fight();
  h.Frames(4);
  // A restart would start another voice, so an unchanged count together with the volumes below
  // shows that the fade simply went on.
  size_t voices = h.Audio().voices.size();
  bgm->Fight();
  EXPECT_EQ(h.Audio().voices.size(), voices) << "not restarted";
  EXPECT_NEAR(bgm->m_fight->volume, 0.4f, 1e-4);
  EXPECT_NEAR(bgm->m_start->volume, 0.6f, 1e-4);
}

// A change inside the one-second fade of the last one.
struct QuickChange {
  const char* name;
  // std::function takes both a pointer to a Bgm method and a lambda with a Bgm& parameter, so a
  // case can also do nothing as its first change.
  std::function<void(Sound::Bgm&)> first, second;
  const char* ends;     // the track playing once all fades are over
  const char* current;  // right after the second change
  bool settled = true;  // false: the title is still rising from silence
};

TEST_F(SoundTest, AChangeWithinASecondOfAnotherStillEndsOnOneTrackAtFullVolume) {
  const QuickChange cases[] = {
      // The incoming track becomes current at once; the new one fades in over it.
      {"mood then fight", &Sound::Bgm::First, &Sound::Bgm::Fight, "fight", "first"},
      // Back to the track fading out: the fade turns round.
      {"fight then back", &Sound::Bgm::Fight, &Sound::Bgm::Before, "start", "fight"},
      {"mood then title", &Sound::Bgm::Second, &Sound::Bgm::MainPage, "start", "second"},
      // A new game right after boot: the title's rise gives way to the fade.
      {"rising title then mood", [](Sound::Bgm&) {}, &Sound::Bgm::First, "first", "start", false},
  };
  for (const QuickChange& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a World of its own, while the harness and its recorded voices are shared. A
    // track left playing by an earlier case would therefore show up in the counts below.
    game::World inner;
    if (c.settled) {
      WireAndSettle();
    } else {
      Wire();
    }
    c.first(*bgm);
    // 0.3 s leaves the first fade unfinished, so the second change has to deal with two tracks at
    // once.
    h.Frames(3);
    c.second(*bgm);
    EXPECT_EQ(Track(bgm->m_current), c.current);
    // At most the outgoing and the incoming track may sound. When a third is asked for, one of the
    // two has to stop at once.
    EXPECT_LE(MusicVoicesPlaying(), 2);
    // 1.2 s is longer than a full fade, so even a new track that starts from silence has arrived.
    h.Frames(12);
    EXPECT_FALSE(bgm->IsFading());
    EXPECT_EQ(Track(bgm->m_current), c.ends);
    EXPECT_FLOAT_EQ(bgm->m_current->volume, 1);
    EXPECT_EQ(MusicVoicesPlaying(), 1);
  }
}

TEST_F(SoundTest, TurningBackMidFadeKeepsTheOldTrackPlaying) {
  WireAndSettle();
  bgm->Fight();
  h.Frames(3);
  // Voice returns the newest entry for the clip, so a restarted title would give a different
  // pointer after Before().
  const auto* title = Voice("bgm_title");
  bgm->Before();
  EXPECT_EQ(Voice("bgm_title"), title) << "the title was not cut and restarted";
  EXPECT_NEAR(bgm->m_start->volume, 0.7f, 1e-4);
  // The fade had run 0.3 s, so turning it round needs only 0.3 s more: the title goes from 0.7
  // back to 1 while the fight music falls from 0.3 to 0.
  h.Frames(3);
  EXPECT_FALSE(Playing("bgm_fight"));
  EXPECT_FLOAT_EQ(bgm->m_start->volume, 1);
}

TEST_F(SoundTest, ManyChangesInQuickSuccessionNeverLeaveATrackBehind) {
  WireAndSettle();
  std::function<void(Sound::Bgm&)> steps[] = {&Sound::Bgm::First,  &Sound::Bgm::Fight,
                                              &Sound::Bgm::Before, &Sound::Bgm::Second,
                                              &Sound::Bgm::Thrid,  &Sound::Bgm::Ending_Good};
  for (auto& step : steps) {
    step(*bgm);
    // Changes come 0.2 s apart, so no track asked for here reaches full volume before the next
    // request.
    h.Frames(2);
    EXPECT_LE(MusicVoicesPlaying(), 2);
  }
  h.Frames(11);
  EXPECT_EQ(Track(bgm->m_current), "ending_good");
  EXPECT_EQ(MusicVoicesPlaying(), 1);
  EXPECT_FLOAT_EQ(Voice("bgm_ending_good")->gain, 1);
  // The track left last counts as the previous one even though its fade in was cut short.
  EXPECT_EQ(Track(bgm->m_before), "thrid");
}

TEST_F(SoundTest, TheFirstHolderOfTheBackgroundLockAloneReleasesIt) {
  WireAndSettle();
  float home = bgm->m_v_max;
  eng::Node* music = h.GetScene().Root().FindPath("MainGame/sound/music");
  auto gain = [&] { return Voice("bgm_title")->gain; };
  // `back` is the state expected after the operation, not before it.
  struct Step {
    const char* op;
    const char* name;
    bool back;
  };
  // The night's sleep holds the music back; a popup over it neither pushes nor releases it.
  const Step steps[] = {
      {"down", "sleep", true},  {"down", "Config", true}, {"up", "Config", true},
      {"up", "Lawyer", true},   {"up", "sleep", false},   {"up", "sleep", false},
      {"down", "Config", true}, {"clear", "", false},
  };
  // "sleep" takes the lock first, so "Config" and "Lawyer" change nothing until "sleep" lets go.
  // Its second release finds the lock free and does no harm. "Config" can then take it, and
  // ClearVolume frees it without being given a name.
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.op) + " " + s.name);
    std::string op = s.op;
    if (op == "down") bgm->VolumeDown(s.name);
    if (op == "up") bgm->VolumeUp(s.name);
    if (op == "clear") bgm->ClearVolume();
    EXPECT_EQ(bgm->IsBack(), s.back);
    EXPECT_FLOAT_EQ(music->LocalPosition().z, s.back ? home + bgm->m_dis : home);
    // Heard at once: the gain follows the distance before the next frame.
    EXPECT_NEAR(gain(), s.back ? 0.5f : 1.0f, 1e-4);
  }
  EXPECT_EQ(bgm->m_lock, "");
}

TEST_F(SoundTest, EndingAndTitleMusicComeToTheFrontEvenUnderTheSleepLock) {
  for (auto to : {&Sound::Bgm::Ending_Bad, &Sound::Bgm::Ending_Normal, &Sound::Bgm::MainPage}) {
    game::World inner;
    WireAndSettle();
    bgm->First();
    // The first cross-fade is over before the lock is taken, so the request below starts from one
    // settled track held in the background.
    h.Frames(11);
    bgm->VolumeDown("sleep");  // the last night: the ending comes before any morning
    (bgm->*to)();
    // Checked before any frame runs: the request itself gives up the lock, not the end of the
    // fade.
    EXPECT_FALSE(bgm->IsBack());
    h.Frames(11);
    EXPECT_NEAR(bgm->m_current->CurrentGain(), 1, 1e-4) << Track(bgm->m_current);
  }
}

TEST_F(SoundTest, MutedAtStartTheTitlePlaysUnheardAndSwitchingOnIsHeardAtOnce) {
  std::vector<bool> shown;
  // Set before the wiring, because the wiring itself reports the starting state to the button and
  // that first call must be caught.
  Sound::Hooks::Get().configButton = [&](bool on) { shown.push_back(on); };
  Wire(false);
  EXPECT_FALSE(sound->IsOn());
  EXPECT_EQ(shown, std::vector<bool>{false});
  h.Frames(21);
  ASSERT_TRUE(Playing("bgm_title"));
  // The fade runs on as usual while muted. Only the gain is held at 0, which is why switching on
  // is heard at full strength straight away.
  EXPECT_FLOAT_EQ(bgm->m_start->volume, 1);
  EXPECT_FLOAT_EQ(Voice("bgm_title")->gain, 0);
  sound->Change();
  EXPECT_TRUE(sound->IsOn());
  EXPECT_FLOAT_EQ(Voice("bgm_title")->gain, 1) << "no frame needed";
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  sound->m_effect.Door();
  EXPECT_FLOAT_EQ(Voice("se_door")->gain, 1);
  // The door voice has already started, so this shows that the switch also reaches effects under
  // way, not just later ones.
  sound->Off();
  EXPECT_FLOAT_EQ(Voice("se_door")->gain, 0) << "effects are muted too";
}

TEST_F(SoundTest, TheSwitchIsStoredInTheDeviceRecordAsItChanges) {
  Wire();
  // Init_Local in a fresh World loads the record again, so the result comes from what was written
  // to storage and not from the value in memory.
  auto stored = [] {
    game::World fresh;  // a later start of the game on this device
    auto& base = BaseData::Manager::CreateInstance();
    base.Init_Local();
    return base.m_local.isSoundOn;
  };
  sound->Off();
  EXPECT_FALSE(stored());
  sound->Change();
  EXPECT_TRUE(stored());
  sound->Change();
  EXPECT_FALSE(stored());
  h.Frames(1);
  // EXPECT_NE does not stop the test, so if the entry is missing the at() below still throws.
  EXPECT_NE(h.GetScene().Published().count("sound"), 0u);
  std::string dump = h.GetScene().Published().at("sound")();
  EXPECT_NE(dump.find("\"on\":false"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"current\":\"start\""), std::string::npos) << dump;
}

TEST_F(SoundTest, ClicksFollowTheirButtonRule) {
  WireAndSettle();
  // Counts every click voice ever started, whether or not it has ended, so the expected numbers
  // add up over the test.
  auto clicks = [&] {
    int id = h.Audio().ClipId("sound/out/se_click.mp3");
    int n = 0;
    for (auto& v : h.Audio().voices) n += v.clip == id;
    return n;
  };
  auto& queue = Action::Manager::CreateInstance();
  sound->ClickUp_Wait();
  EXPECT_EQ(clicks(), 1);
  // Sets isWait in Do, which keeps it as the current step and the queue busy after the Update that
  // begins it.
  struct Hold : Action::iData {
    void Do() override { isWait = true; }
    const char* KindName() const override { return "Hold"; }
  };
  queue.Add(std::make_unique<Hold>());
  queue.Update();
  ASSERT_TRUE(queue.isWait());
  sound->ClickUp_Wait();
  EXPECT_EQ(clicks(), 1) << "no click while a step runs";
  // The step is still waiting, yet both calls sound: 1 click from before plus 2 makes 3.
  sound->ClickDown();
  sound->ClickUp_NoWait();
  EXPECT_EQ(clicks(), 3);
}

// The whole game with the sound wired after it: the day's music and the hooked effects.
TEST(SoundInGame, TheDayMusicAndTheHookedEffectsPlay) {
  eng::Harness h(game_test::GameScene(kDt));
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  std::string error;
  ASSERT_TRUE(game::WireGame(&error)) << error;  // the sound comes wired with the game
  game::StartNewGame(true, "");
  Sound::Bgm& bgm = Sound::Manager::Instance()->m_bgm;
  // During a fade the track asked for is in m_next, otherwise m_next is null and m_current is the
  // one to check.
  EXPECT_EQ(std::string(bgm.TrackName(bgm.m_next ? bgm.m_next : bgm.m_current)), "first")
      << "a new game sets mood 0";

  auto started = [&](const char* clip) {
    int id = h.Audio().ClipId(std::string("sound/out/") + clip + ".mp3");
    for (auto& v : h.Audio().voices)
      if (v.clip == id && v.playing) return true;
    return false;
  };
  struct Case {
    const char* clip;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"se_door", [] { Place::Location::Hooks::Get().doorSound(); }},
      {"se_money_in", [] { Player::Hooks::Get().effect("money_in"); }},
      {"se_money_out", [] { Player::Hooks::Get().effect("money_out"); }},
      {"se_affection", [] { Player::Hooks::Get().effect("affection"); }},
      {"bgm_grim", [] { Player::Hooks::Get().music(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    // The cases run in order in one game, so a clip that an earlier case or the new game already
    // plays would fail here. This ties each sound to its own hook.
    EXPECT_FALSE(started(c.clip));
    c.call();
    EXPECT_TRUE(started(c.clip));
  }
}

TEST(SoundInGame, TheSettingsAndTheEndingsReachTheMusicThroughTheirHooks) {
  eng::Harness h(game_test::GameScene(kDt));
  ASSERT_TRUE(h.Ok()) << h.Error();
  game::World world;
  // The title page, as the boot connects it before the wiring stages.
  eng::Node& root = h.GetScene().Root();
  auto& page = MainPage::Manager::CreateInstance();
  page.ConnectMainGame(*root.FindPath("MainGame"));
  page.Connect(*root.FindPath("MainGame/0"));
  std::string error;
  ASSERT_TRUE(game::WireGame(&error)) << error;
  game::StartNewGame(true, "");
  eng::Node* titlePage = MainPage::Manager::Instance()->m_start;
  // The page has to be hidden at this point, or finding it active after mainPage() would prove
  // nothing.
  ASSERT_FALSE(titlePage->ActiveSelf());
  Sound::Bgm& bgm = *Sound::Music();
  // Names the track the music is heading for. No frames run in this test, so requests are judged
  // by their target and not by what is audible.
  auto heading = [&] {
    return std::string(bgm.TrackName(bgm.m_next ? bgm.m_next : bgm.m_current));
  };

  auto& config = GameUI::Hooks::Get();
  config.musicDown();
  // The lock is held under the name "Config", and musicUp has to release it under the same name to
  // have any effect.
  EXPECT_EQ(bgm.m_lock, "Config");
  config.musicUp();
  EXPECT_FALSE(bgm.IsBack());
  config.setSound(false);
  EXPECT_FALSE(config.soundOn());
  EXPECT_FALSE(BaseData::Manager::Instance()->m_local.isSoundOn);
  config.setSound(true);
  EXPECT_TRUE(config.soundOn());
  config.mainPage();
  EXPECT_EQ(heading(), "start");
  EXPECT_TRUE(titlePage->ActiveSelf()) << "the title page still opens after the music";

  auto& endings = Ending::Hooks::Get();
  for (auto [state, track] : {std::pair{"good", "ending_good"}, std::pair{"bad", "ending_bad"},
                              std::pair{"normal", "ending_normal"}}) {
    endings.music(state);
    EXPECT_EQ(heading(), track);
  }
  // "normal" was the last state in the loop, so its track must still be the target.
  endings.music("other");
  EXPECT_EQ(heading(), "ending_normal") << "an unknown state plays nothing new";
  endings.titleMusic();
  EXPECT_EQ(heading(), "start");
}

}  // namespace
