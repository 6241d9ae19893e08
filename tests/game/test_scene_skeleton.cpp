// The game's scene keeps every position the code wires by index, and all of it loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/harness.h"
#include "engine/scene/animator.h"
#include "engine/scene/scene.h"
#include "tests/game/game_fixture.h"

namespace {

// Three checks guard what the game's code expects of the loaded scene: how many children sit at
// the positions it reaches by number, that each place has a picture with a light, and that a
// light's states show the right tint. Each test loads its own scene and looks nodes up by path,
// where a number picks a child by its index, counted from 0. A missing node stops a test before it
// is used, while a wrong count is reported and the loop goes on.
TEST(SceneSkeleton, WiredPositionsExistInTheirOrder) {
  eng::Harness h(game_test::GameScene());
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node& root = h.GetScene().Root();
  eng::Node* main = root.FindChild("MainGame");
  ASSERT_NE(main, nullptr);
  struct Slot {
    const char* path;
    int children;
  } slots[] = {
      {"MainGame", 8},         {"MainGame/0", 6},       {"MainGame/1", 5},      {"MainGame/1/0", 7},
      {"MainGame/1/1", 3},     {"MainGame/1/1/1", 5},   {"MainGame/1/1/2", 22}, {"MainGame/1/2", 3},
      {"MainGame/1/2/2/0", 2}, {"MainGame/1/2/2/1", 2}, {"MainGame/1/3", 2},    {"MainGame/1/4", 2},
      {"MainGame/2", 4},       {"MainGame/3", 3},       {"MainGame/4", 2},      {"MainGame/5", 2},
      {"MainGame/7", 3},
  };
  for (auto& s : slots) {
    eng::Node* n = root.FindPath(s.path);
    ASSERT_NE(n, nullptr) << s.path;
    EXPECT_EQ(n->ChildCount(), s.children) << s.path;
  }
  // A count cannot tell when two siblings have changed places, so two of the 22 are also checked
  // by name.
  EXPECT_EQ(root.FindPath("MainGame/1/1/2/12")->Name(), "fight");
  EXPECT_EQ(root.FindPath("MainGame/1/1/2/20")->Name(), "tutorial");
}

TEST(SceneSkeleton, EveryPlaceHasItsPictureAndLight) {
  eng::Harness h(game_test::GameScene());
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node* places = h.GetScene().Root().FindPath("MainGame/1/0");
  ASSERT_NE(places, nullptr);
  for (const char* key :
       {"startbed", "morningliving", "inwork", "eveningliving", "bed", "street", "weekliving"}) {
    eng::Node* place = places->FindChild(key);
    ASSERT_NE(place, nullptr) << key;
    // The place is found by name but its picture by position, so the picture has to stay the first
    // child.
    eng::Node* picture = place->Child(0);
    ASSERT_NE(picture, nullptr) << key;
    ASSERT_NE(picture->Get<eng::Sprite>(), nullptr) << key;
    EXPECT_EQ(picture->Get<eng::Sprite>()->picture->name, std::string("place_") + key);
    // The floor line is 3 units below the centre on every 9-unit-high strip.
    EXPECT_FLOAT_EQ(picture->Get<eng::Sprite>()->picture->size.y, 9.0f) << key;
    eng::Node* light = picture->FindChild("light");
    ASSERT_NE(light, nullptr) << key;
    auto* anim = light->Get<eng::Animator>();
    ASSERT_NE(anim, nullptr) << key;
    for (const char* state : {"day", "night", "sunset", "sunrise"})
      EXPECT_TRUE(anim->HasState(state)) << key << " " << state;
  }
}

TEST(SceneSkeleton, LightStatesShowTheirTint) {
  eng::Harness h(game_test::GameScene());
  ASSERT_TRUE(h.Ok()) << h.Error();
  eng::Node* light = h.GetScene().Root().FindPath("MainGame/1/0/street/0/light");
  ASSERT_NE(light, nullptr);
  h.GetScene().Root().FindPath("MainGame/1")->SetActive(true);
  // Two parents up from the light is the street place; it and the node above the places are
  // switched on so that the light is active in the tree.
  light->Parent()->Parent()->SetActive(true);
  auto* anim = light->Get<eng::Animator>();
  anim->Play("night");
  EXPECT_TRUE(light->FindChild("night")->ActiveSelf());
  anim->Play("sunset");
  // Night and day are checked with no frame in between, so Play has to show them at once; sunset
  // gets two seconds before its alpha must be at the full 1.
  h.Seconds(2);
  EXPECT_FALSE(light->FindChild("night")->ActiveSelf());
  EXPECT_TRUE(light->FindChild("sunset")->ActiveSelf());
  EXPECT_FLOAT_EQ(light->FindChild("sunset")->Get<eng::Sprite>()->color.a, 1.0f);
  anim->Play("day");
  EXPECT_FALSE(light->FindChild("sunset")->ActiveSelf());
}

}  // namespace
