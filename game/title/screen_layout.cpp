#include "game/title/screen_layout.h"

#include <algorithm>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/content/game_value.h"

namespace Layout {
namespace {
constexpr float kHalfHeight = 4.5f;
bool FullScreen(eng::Vec2 size) {
  return size.x == 16.0f && size.y == 9.0f;
}
}  // namespace

float ApplyCamera(eng::Engine& engine, eng::Node* letterbox, float r) {
  eng::Vec3 centre{0, 0, 0};
  if (r < kReference) {
    float half = kReference / r * kHalfHeight;
    engine.SetCamera(centre, half);
    GameValue::Camera_Helf = 8.0f;
    if (letterbox) {
      letterbox->SetActive(true);
      for (int i = 0; i < 2; ++i) {
        eng::Node* bar = letterbox->Child(i);
        if (!bar) continue;
        if (auto* image = bar->Get<eng::Image>()) image->size = {16.0f, (half - kHalfHeight) * 2};
        eng::Vec3 p = bar->LocalPosition();
        bar->SetLocalPosition({p.x, i == 0 ? half : -half, p.z});
      }
    }
    return half;
  }
  engine.SetCamera(centre, kHalfHeight);
  GameValue::Camera_Helf = r * kHalfHeight;
  if (letterbox) letterbox->SetActive(false);
  return kHalfHeight;
}

void WidenFullScreen(eng::Node& mainGame, float r, float halfHeight) {
  if (halfHeight > kHalfHeight) return;
  std::vector<eng::Image*> images;
  std::vector<eng::Sprite*> sprites;
  std::vector<eng::BoxCollider*> boxes;
  mainGame.Walk([&](eng::Node& n) {
    if (auto* image = n.Get<eng::Image>(); image && FullScreen(image->size))
      images.push_back(image);
    // Backdrops drawn as sprites (title, start-up, shades) would otherwise leave bars beside them.
    if (auto* sprite = n.Get<eng::Sprite>();
        sprite && sprite->picture && FullScreen(sprite->DrawnSize()))
      sprites.push_back(sprite);
    if (auto* box = n.Get<eng::BoxCollider>(); box && FullScreen(box->size)) boxes.push_back(box);
  });
  const float width = r * 9.0f;
  for (eng::Image* image : images) image->size.x = width;
  for (eng::Sprite* sprite : sprites) sprite->drawn = {width, 9.0f};
  for (eng::BoxCollider* box : boxes) box->size.x = width;
  // The loading page's band runs from edge to edge under its message.
  if (eng::Node* band = mainGame.FindPath("mainpage/loading/band"))
    if (auto* sprite = band->Get<eng::Sprite>(); sprite && sprite->picture)
      sprite->drawn = {width, sprite->picture->size.y};
}

float SpreadTopBar(eng::Node& topBar, float r, float halfHeight, float insetUnits) {
  auto* panel = topBar.Get<eng::Sprite>();
  if (!panel || !panel->picture) return 0;
  // The panel's widening tells how far an earlier call moved the controls.
  const float width = panel->picture->size.x;
  const float before = panel->drawn.x > 0 ? (panel->drawn.x - width) / 2 : 0;
  float d = 0;
  if (halfHeight <= kHalfHeight) d = std::max(0.0f, (r - kReference) * kHalfHeight - insetUnits);
  // Our panel has the day on the left and the money, evidence, walking speed and settings on
  // the right; the affection bar stays in the middle. The item icons hang under the left end.
  static constexpr const char* kLeft[] = {"info", "timebar", "items"};
  static constexpr const char* kRight[] = {"money", "solatium", "gameinfo", "speed", "config"};
  auto move = [&](const char* name, float by) {
    if (eng::Node* n = topBar.FindChild(name)) {
      eng::Vec3 p = n->LocalPosition();
      n->SetLocalPosition({p.x + by, p.y, p.z});
    }
  };
  for (const char* name : kLeft) move(name, -(d - before));
  for (const char* name : kRight) move(name, d - before);
  panel->drawn = d > 0 ? eng::Vec2{width + 2 * d, panel->picture->size.y} : eng::Vec2{0, 0};
  return d;
}

void Apply(eng::Engine& engine) {
  eng::Vec2 px = engine.ScreenPixels();
  if (px.x <= 0 || px.y <= 0) return;
  float r = px.x / px.y;
  eng::Node& root = engine.GetScene().Root();
  float half = ApplyCamera(engine, root.FindChild("letterbox"), r);
  eng::Node* main = root.FindChild("MainGame");
  if (!main) return;
  WidenFullScreen(*main, r, half);
  if (eng::Node* bar = main->FindPath("ingame/views/overlay/topbar")) {
    // World units per device pixel, from the camera's height; the larger side inset counts.
    eng::SafeArea in = engine.ScreenInsets();
    float inset = std::max(in.left, in.right) * (2 * half) / px.y;
    SpreadTopBar(*bar, r, half, inset);
  }
}

}  // namespace Layout
