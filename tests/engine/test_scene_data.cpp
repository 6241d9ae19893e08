// Scene files, animators, copies, physics, labels and the draw list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/frontend.h"
#include "engine/scene/animator.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"
#include "tests/engine/scene_fixture.h"

namespace {

// Loads small scenes written as XML and checks what the engine makes of them: filled script
// fields, error texts, animation, copies, physics, label sizes, draw order and sound. The script
// below is the probe for several of these, as it receives values and references from the scene and
// records the messages and hits that reach it. Each test writes its asset files to a temporary
// folder first, because the harness loads the scene when it is constructed, and then checks Ok
// before touching any node. After that it runs frames and reads the components directly.
class s_test_fields : public eng::Script {
 public:
  // The fields cover an integer, a float, a node, a component and a list of nodes, each of which
  // the loader must convert from text or a path. The message names are the ones the animation
  // events below call by string.
  static void Describe(eng::ScriptDesc<s_test_fields>& d) {
    d.field("m_count", &s_test_fields::m_count);
    d.field("m_speed", &s_test_fields::m_speed);
    d.field("m_target", &s_test_fields::m_target);
    d.field("m_label", &s_test_fields::m_label);
    d.field("m_rows", &s_test_fields::m_rows);
    d.message("OnEvent", &s_test_fields::OnEvent);
    d.message("OnArg", &s_test_fields::OnArg);
  }
  void OnEvent() { events.push_back("event"); }
  // The prefix separates this handler from OnEvent in the shared list: an event with arg="step" is
  // recorded as "arg step".
  void OnArg(std::string s) { events.push_back("arg " + s); }
  void OnHit(eng::Node& other) override { hits.push_back(other.Name()); }
  int m_count = 0;
  float m_speed = 0;
  eng::Node* m_target = nullptr;
  eng::Label* m_label = nullptr;
  std::vector<eng::Node*> m_rows;
  std::vector<std::string> events;
  std::vector<std::string> hits;
};
ENG_SCRIPT(s_test_fields);

TEST(SceneFile, FieldsReferencesAndIncludes) {
  testutil::TempAssets a;
  // The included file has a scene root of its own, yet only its panel node lands in the including
  // tree, as root/panel.
  a.Write("parts/panel.scene.xml",
          R"(<scene><node name="panel"><label text="hello"/></node></scene>)");
  // The references use several path forms: "../panel" starts from the script's own node,
  // "root/panel" from the top of the scene, "root/0" picks a child by index, and a semicolon
  // separates list entries. The row node comes after the script that names it, so references can
  // be resolved only once the tree is complete.
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="root">
      <include file="parts/panel.scene.xml"/>
      <node name="holder">
        <script type="s_test_fields">
          <field name="m_count" value="12"/>
          <field name="m_speed" value="-2.5"/>
          <field name="m_target" ref="../panel"/>
          <field name="m_label" ref="root/panel"/>
          <field name="m_rows" refs="root/0; ./row"/>
        </script>
        <node name="row"/>
      </node>
    </node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  // The "@" form finds a node by the type of script it carries instead of by path.
  auto* s = h.GetScene().Resolve("@s_test_fields")->Get<s_test_fields>();
  EXPECT_EQ(s->m_count, 12);
  EXPECT_FLOAT_EQ(s->m_speed, -2.5f);
  ASSERT_NE(s->m_target, nullptr);
  EXPECT_EQ(s->m_target->Path(), "root/panel");
  ASSERT_NE(s->m_label, nullptr);
  // The reference names a node, but the field is a Label pointer, so it receives that node's label
  // component.
  EXPECT_EQ(s->m_label->text, "hello");
  ASSERT_EQ(s->m_rows.size(), 2u);
  EXPECT_EQ(s->m_rows[1]->Path(), "root/holder/row");
  // A name wins over an index, and indices reach the authored order.
  EXPECT_EQ(h.GetScene().Resolve("root/1/0")->Path(), "root/holder/row");
}

TEST(SceneFile, ErrorsNameFileAndLine) {
  testutil::TempAssets a;
  a.Write("art/sprites.xml", R"(<sprites><sprite name="p" file="p.svg" size="1 1"/></sprites>)");
  a.Write("bad.scene.xml",
          "<scene>\n<node name=\"x\">\n<sprite picture=\"nope\"/>\n</node></scene>");
  struct Case {
    std::string scene;
    std::string expected;
  } cases[] = {
      {"<scene>\n<node name=\"a\">\n  <script type=\"s_missing\"/>\n</node></scene>",
       "test.scene.xml:3: unknown script type 's_missing'"},
      {"<scene>\n<node name=\"a\">\n<script type=\"s_test_fields\">\n"
       "<field name=\"m_target\" ref=\"no/such\"/></script></node></scene>",
       "test.scene.xml:4: reference 'no/such' of field 'm_target' names no node"},
      {"<scene><node name=\"a\">\n<script type=\"s_test_fields\">\n"
       "<field name=\"m_count\" value=\"many\"/></script></node></scene>",
       "test.scene.xml:3: field 'm_count': 'many' is not an integer"},
      {"<scene>\n<node name=\"a\" pos=\"1 x\"/></scene>", "test.scene.xml:2: pos=\"1 x\""},
      {"<scene>\n<node name=\"a\"><colider/></node></scene>",
       "test.scene.xml:2: unknown element <colider>"},
      {"<scene>\n<node name=\"a\" colour=\"red\"/></scene>",
       "test.scene.xml:2: <node> has no attribute 'colour'"},
      {"<scene>\n<node name=\"a\">\n<include file=\"bad.scene.xml\"/></node></scene>",
       "bad.scene.xml:3: picture 'nope' is not in the sprite manifest"},
      {"<scene>\n<node name=\"a\">\n</scene>", "test.scene.xml:3:"},
      {"<scene><node name=\"a\"><script type=\"s_test_fields\">\n<field name=\"m_nope\" "
       "value=\"1\"/>"
       "</script></node></scene>",
       "test.scene.xml:2: s_test_fields has no field 'm_nope'"},
  };
  testutil::QuietLog quiet;
  // All cases share one asset folder, so the manifest and the faulty include are written once,
  // while each scene gets a fresh harness.
  for (auto& c : cases) {
    eng::Harness h(testutil::Options(a, c.scene));
    EXPECT_FALSE(h.Ok());
    EXPECT_NE(h.Error().find(c.expected), std::string::npos) << "got: " << h.Error();
  }
}

// The script sits on the same node as the animator so that animation events reach its handlers.
// The shadow child is the target of a track that names its path.
const char* kAnimScene = R"(<scene>
  <node name="actor">
    <sprite picture="a"/>
    <animator controller="walker"/>
    <script type="s_test_fields"/>
    <node name="shadow"/>
  </node>
</scene>)";

void WriteAnimAssets(const testutil::TempAssets& a) {
  a.Write("art/sprites.xml", R"(<sprites>
    <sprite name="a" file="a.svg" size="1 2"/><sprite name="b" file="b.svg" size="1 2"/>
  </sprites>)");
  a.Write("anim/walker.xml", R"(<animations>
    <controller name="walker" default="idle">
      <state name="idle" length="1" loop="true">
        <track property="sprite"><key t="0" value="a"/></track>
        <event t="0" method="OnEvent"/>
      </state>
      <state name="walk" length="0.5" loop="false" next="idle">
        <track property="sprite"><key t="0" value="a"/><key t="0.25" value="b"/></track>
        <track path="shadow" property="position"><key t="0" value="0 0"/><key t="0.5" value="2 0"/></track>
        <event t="0.25" method="OnArg" arg="step"/>
      </state>
    </controller>
    <controller name="runner" default="idle">
      <state name="idle" length="1" loop="true"/>
      <state name="walk" length="1" loop="true"/>
    </controller>
  </animations>)");
}

TEST(Animator, StatesEventsNextStateAndRestartOnActivation) {
  testutil::TempAssets a;
  WriteAnimAssets(a);
  auto opt = testutil::Options(a, kAnimScene);
  // An eighth of a second is exact in binary, so two frames land precisely on the key at 0.25 and
  // four on the end at 0.5, with no rounding to blur the checks.
  opt.dt = 0.125f;
  eng::Harness h(opt);
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node* actor = h.GetScene().Resolve("actor");
  auto* anim = actor->Get<eng::Animator>();
  auto* s = actor->Get<s_test_fields>();
  h.Frames(1);
  EXPECT_EQ(s->events, (std::vector<std::string>{"event"}));  // the event at time 0
  anim->Play("walk");
  h.Frames(2);  // t = 0.25: the picture changes and the event fires
  EXPECT_EQ(actor->Get<eng::Sprite>()->picture->name, "b");
  EXPECT_EQ(s->events.back(), "arg step");
  // The track moves x from 0 to 2 over 0.5 s, so halfway through, at 0.25, it stands at 1.
  EXPECT_NEAR(actor->FindChild("shadow")->LocalPosition().x, 1.0f, 1e-5);
  h.Frames(2);  // the state ends and its next state follows
  EXPECT_EQ(anim->Current(), "idle");

  anim->Play("walk");
  h.Frames(1);
  // Walk is interrupted after one frame, so a resumed animation would show walk at 0.125 instead
  // of idle at 0.
  actor->SetActive(false);
  actor->SetActive(true);
  EXPECT_EQ(anim->Current(), "idle");  // activation restarts the default state
  EXPECT_FLOAT_EQ(anim->StateTime(), 0);

  anim->Play("walk");
  anim->SetController(h.GetEngine().GetAssets().Controller("runner"));
  EXPECT_EQ(anim->Current(), "walk");  // a swap keeps the state's name
  testutil::QuietLog quiet;
  // Playing an unknown state leaves the current one alone and only logs.
  anim->Play("fly");
  EXPECT_EQ(anim->Current(), "walk");
  EXPECT_TRUE(eng::Log::Contains("has no state fly"));
}

TEST(Instantiate, CopiesRemapReferencesIntoTheCopy) {
  testutil::TempAssets a;
  // Both references point inside the template, at a node and at a component, so a plain copy of
  // the pointers would leave the new script tied to the template's own child.
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="template">
      <script type="s_test_fields">
        <field name="m_target" ref="./inner"/>
        <field name="m_label" ref="./inner"/>
        <field name="m_count" value="3"/>
      </script>
      <node name="inner"><label text="x"/></node>
    </node>
    <node name="holder"/>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node* tpl = h.GetScene().Resolve("template");
  eng::Node* copy = h.GetScene().Instantiate(*tpl, h.GetScene().Resolve("holder"));
  copy->SetName("i");
  auto* s = copy->Get<s_test_fields>();
  EXPECT_EQ(s->m_count, 3);
  EXPECT_EQ(s->m_target, copy->FindChild("inner"));
  EXPECT_EQ(s->m_label, copy->FindChild("inner")->Get<eng::Label>());
  // No frame has run since Instantiate, so a copy placed under an active parent is awake as soon
  // as the call returns.
  EXPECT_TRUE(s->Awoken());
  EXPECT_EQ(copy->Path(), "holder/i");
}

TEST(Physics, BodiesFallBounceAndReportHits) {
  testutil::TempAssets a;
  // The floor is centred at -3 and 1 high, so its top is at -2.5. A ball of radius 0.5 therefore
  // rests with its centre at -2.
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="floor" pos="0 -3"><box size="10 1" solid="true"/></node>
    <node name="ball" pos="0 2"><circle radius="0.5"/><body restitution="0.5"/>
      <script type="s_test_fields"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node* ball = h.GetScene().Resolve("ball");
  auto* s = ball->Get<s_test_fields>();
  // Starts above the ball's first height of 2, so the first sample replaces it.
  float lowest = 10;
  bool rose = false;
  float prev = ball->Position().y;
  for (int i = 0; i < 240; ++i) {
    h.Frames(1);
    float y = ball->Position().y;
    lowest = std::min(lowest, y);
    // Upward motion counts only after a hit, and only beyond a small margin, so jitter at rest is
    // not taken for a bounce.
    if (!s->hits.empty() && y > prev + 1e-4f) rose = true;
    prev = y;
  }
  EXPECT_GE(lowest, -2.5f - 0.15f);  // never sinks through the floor's top (-2.5) by much
  EXPECT_TRUE(rose);                 // it bounced
  ASSERT_FALSE(s->hits.empty());
  EXPECT_EQ(s->hits[0], "floor");
  EXPECT_NEAR(ball->Position().y, -2.0f, 0.1f);  // comes to rest on the floor
  // Without bodies the physics does not step at all.
  h.GetScene().Destroy(ball);
  // Destroy takes effect at the end of a frame, so one must run before the body count drops to
  // zero. The step counter is read only after that, as this frame may still step.
  h.Frames(1);
  EXPECT_EQ(h.GetEngine().GetPhysics().Bodies(), 0);
  int steps = h.GetEngine().GetPhysics().StepsRun();
  h.Frames(10);
  EXPECT_EQ(h.GetEngine().GetPhysics().StepsRun(), steps);
}

TEST(Labels, PreferredSizeIsDeterministicAndWraps) {
  testutil::TempAssets a;
  // The text is 212 wide on one line, more than the 130 of the rect, so it splits into 120 and 80.
  // The preferred width ignores this wrapping, while the preferred height counts the lines.
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="t"><label text="가나다 라마" size="40" rect="130 50"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* l = h.GetScene().Resolve("t")->Get<eng::Label>();
  // Fixed metrics: a syllable is as wide as the size, a space 0.3 of it.
  EXPECT_FLOAT_EQ(l->PreferredWidth(), 5 * 40 + 12);
  EXPECT_FLOAT_EQ(l->PreferredHeight(), 2 * l->LineHeight());  // wraps at the space
  // Empty text takes no height at all, not the height of one line.
  l->text = "";
  EXPECT_FLOAT_EQ(l->PreferredHeight(), 0);
}

// A label whose text does not fit its rectangle shrinks a unit at a time, never below its
// smallest size (32 units, the art's smallest text); a growing label keeps its size. The frame
// draws at the shrunk size.
TEST(Labels, ShrinkToFitTheirRectangle) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="fits"><label text="購入する" size="40" rect="300 50"/></node>
    <node name="shrinks"><label text="エンディング購入" size="40" rect="300 50"/></node>
    <node name="floor"><label text="エンディング購入" size="40" rect="250 50"/></node>
    <node name="oneline"><label text="가나다라마" size="40" rect="150 60" wrap="false"/></node>
    <node name="tall"><label text="가나다 라마바" size="40" rect="130 60"/></node>
    <node name="grows"><label text="가나다 라마바" size="40" rect="130 60" fit="grow"/></node>
    <node name="small"><label text="엔딩 보기 엔딩 보기" size="30" rect="100 40"/></node>
    <node name="uncut"><label text="가나다라마" size="40" rect="180 120"/></node>
    <node name="cut"><label text="가나다라마바사아" size="40" rect="180 120"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  struct Case {
    const char* node;
    float size;
    size_t lines;
  } cases[] = {
      {"fits", 40, 1},    {"shrinks", 37, 1},  // 8 characters of 37 in 300
      {"floor", 32, 2},                        // would need 31: stops at 32, on two lines
      {"oneline", 32, 1},                      // no wrapping: only the size can give
      {"tall", 32, 2},  // two lines of 40 are 100 high; of 32, 80 high: still the floor
      {"grows", 40, 2},   {"small", 30, 4},  // already under the floor: left as written
      {"uncut", 36, 1},  // two lines at 40 would cut the word: smaller, whole, on one
      {"cut", 40, 2},    // cut even at 32: it keeps its size and takes the cut
  };
  h.Frames(1);
  for (const auto& c : cases) {
    auto* l = h.GetScene().Resolve(c.node)->Get<eng::Label>();
    EXPECT_FLOAT_EQ(l->DrawnFontSize(), c.size) << c.node;
    EXPECT_EQ(l->Layout().size(), c.lines) << c.node;
    bool drawn = false;
    for (const auto& it : h.Render().Last().items) {
      if (it.kind != eng::DrawKind::Text || it.node != c.node) continue;
      drawn = true;
      EXPECT_FLOAT_EQ(it.font_size, c.size) << c.node;
      EXPECT_FLOAT_EQ(it.line_height, c.size * 1.25f) << c.node;
    }
    EXPECT_TRUE(drawn) << c.node;
  }
  // A new text fits anew from the written size.
  auto* l = h.GetScene().Resolve("shrinks")->Get<eng::Label>();
  l->text = "購入";
  EXPECT_FLOAT_EQ(l->DrawnFontSize(), 40);
  EXPECT_FLOAT_EQ(l->PreferredHeight(), l->LineHeight());
}

TEST(Labels, AnUnknownFitIsALoadError) {
  testutil::TempAssets a;
  testutil::QuietLog quiet;
  eng::Harness h(
      testutil::Options(a, "<scene>\n<node name=\"a\"><label fit=\"squeeze\"/></node></scene>"));
  EXPECT_FALSE(h.Ok());
  EXPECT_NE(h.Error().find("test.scene.xml:2"), std::string::npos) << h.Error();
}

// Typing reveals a text laid out whole: the lines are those of the whole text from the first
// character, each keeps its whole width and lines not reached yet stay as empty lines, so
// centred text does not move as it types.
TEST(Labels, RevealCutsTheWholeLayout) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="t"><label text="가나다 라마&#10;&#10;바" size="40" rect="130 400"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* l = h.GetScene().Resolve("t")->Get<eng::Label>();
  using Shown = std::vector<std::pair<std::string, float>>;
  auto shown = [&] {
    Shown out;
    for (const auto& line : l->DrawnLines()) out.emplace_back(line.text, line.width);
    return out;
  };
  EXPECT_EQ(shown(), (Shown{{"가나다", 120}, {"라마", 80}, {"", 0}, {"바", 40}}));
  struct Case {
    int reveal;
    Shown want;
  } cases[] = {
      {0, {{"", 120}, {"", 80}, {"", 0}, {"", 40}}},
      {2, {{"가나", 120}, {"", 80}, {"", 0}, {"", 40}}},
      {4, {{"가나다", 120}, {"", 80}, {"", 0}, {"", 40}}},  // the space at the break shows nothing
      {5, {{"가나다", 120}, {"라", 80}, {"", 0}, {"", 40}}},
      {8, {{"가나다", 120}, {"라마", 80}, {"", 0}, {"", 40}}},
      {9, {{"가나다", 120}, {"라마", 80}, {"", 0}, {"바", 40}}},
      {99, {{"가나다", 120}, {"라마", 80}, {"", 0}, {"바", 40}}},
  };
  for (const auto& c : cases) {
    l->reveal = c.reveal;
    EXPECT_EQ(shown(), c.want) << c.reveal;
    EXPECT_EQ(l->Layout().size(), 4u) << c.reveal;
  }
}

TEST(DrawList, SortedByLayerOrderDepthThenTreeWithClips) {
  testutil::TempAssets a;
  a.Write("art/sprites.xml", R"(<sprites><sprite name="p" file="p.svg" size="2 1"/></sprites>)");
  // Layers are listed from back to front and outrank everything else: bg stays at the bottom
  // despite its order of 9. Within the default layer the larger z is drawn first, giving far at 3,
  // inside at 0 and near at -1. The inactive node is left out altogether.
  eng::Harness h(testutil::Options(a, R"(<scene layers="back default ui">
    <node name="top"><sprite picture="p" layer="ui"/></node>
    <node name="near" pos="0 0 -1"><sprite picture="p"/></node>
    <node name="far" pos="0 0 3"><sprite picture="p"/></node>
    <node name="bg"><sprite picture="p" layer="back" order="9"/></node>
    <node name="box"><clip size="1 1"/>
      <node name="inside"><image size="1 1" color="#ff0000"/></node>
    </node>
    <node name="hidden" active="false"><sprite picture="p" layer="ui" order="99"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  h.Frames(1);
  const eng::DrawList& list = h.Render().Last();
  std::vector<std::string> order;
  for (auto& it : list.items) order.push_back(it.node);
  EXPECT_EQ(order, (std::vector<std::string>{"bg", "far", "box/inside", "near", "top"}));
  ASSERT_EQ(list.clips.size(), 1u);
  // Item 2 is box/inside, and its clip value is an index into list.clips.
  EXPECT_EQ(list.items[2].clip, 0);
  EXPECT_EQ(list.items[2].kind, eng::DrawKind::Rect);
  // The camera maps the world's 16 x 9 onto the 1920 x 1080 screen: 120 px a unit, y down.
  eng::Vec2 centre = list.items[0].xf.Apply({0, 0});
  EXPECT_FLOAT_EQ(centre.x, 960);
  EXPECT_FLOAT_EQ(centre.y, 540);
  // One unit up is 120 pixels less, so y is 420.
  EXPECT_FLOAT_EQ(list.items[0].xf.Apply({1, 1}).y, 540 - 120);
}

}  // namespace

namespace {

TEST(Audio, GainFollowsVolumeDistanceAndListener) {
  testutil::TempAssets a;
  eng::Harness h(testutil::Options(a, R"(<scene>
    <node name="music"><audio clip="audio/title.mp3" volume="0.8" loop="true" spatial="true"
                              loop-start="0.15" loop-end="48.15"/></node>
    <node name="click"><audio clip="audio/click.mp3" play-on-awake="true"/></node>
  </scene>)"));
  ASSERT_TRUE(h.Ok()) << h.Error();
  auto* music = h.GetScene().Resolve("music")->Get<eng::AudioSource>();
  // Unlike the click, the music has no play-on-awake and must be started by hand.
  music->Play();
  ASSERT_TRUE(music->IsPlaying());
  h.Frames(1);
  EXPECT_NEAR(music->CurrentGain(), 0.8f, 1e-5);  // at z = 0, 10 units from the listener
  // Pushed back in depth, the music fades with distance; the listener volume scales it all.
  h.GetScene().Resolve("music")->SetLocalPosition({0, 0, 30});
  h.GetEngine().SetListenerVolume(0.5f);
  // Distance is now 40 against the 10 that gave full gain, so the result is 0.8 * 0.25 * 0.5 =
  // 0.1.
  h.Frames(1);
  EXPECT_NEAR(music->CurrentGain(), 0.8f * (10.0f / 40.0f) * 0.5f, 1e-5);
  int title = h.Audio().ClipId("audio/title.mp3");
  // A seamless loop repeats its region, not the decoder's lead-in.
  EXPECT_EQ(h.Audio().loop_regions[title], std::make_pair(0.15f, 48.15f));
  // Without this flag the loop would pass even if no voice matched the clip.
  bool heard = false;
  for (auto& v : h.Audio().voices)
    if (v.clip == title && v.playing) {
      heard = true;
      EXPECT_NEAR(v.gain, music->CurrentGain(), 1e-5);
    }
  EXPECT_TRUE(heard);
  EXPECT_EQ(h.Audio().PlayingCount(), 2);  // the click played when it woke
  // Deactivating a source stops it.
  h.GetScene().Resolve("music")->SetActive(false);
  // Checked with no frame in between, so the stop happens inside SetActive.
  EXPECT_FALSE(music->IsPlaying());
}

}  // namespace
