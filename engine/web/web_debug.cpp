// The page's test hook window.eighteen.query(path): a node's activity, place on screen and text.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "engine/scene/components.h"
#include "engine/scene/scene.h"

namespace eng::web {

namespace {

void AppendJsonString(std::string& out, std::string_view s) {
  out += text::JsonQuote(s);
}

// The node's shape in its own units: the collider that takes presses, else what it draws.
bool LocalBounds(const Node& node, Rect* out) {
  // The offset is the box's centre, while the Rect holds its low corner: offset (0, 0) and size 2
  // by 1 give x -1, y -0.5, w 2, h 1.
  if (auto* box = node.Get<BoxCollider>()) {
    *out = {box->offset.x - box->size.x / 2, box->offset.y - box->size.y / 2, box->size.x,
            box->size.y};
    return true;
  }
  if (auto* circle = node.Get<CircleCollider>()) {
    float r = circle->radius;
    *out = {circle->offset.x - r, circle->offset.y - r, 2 * r, 2 * r};
    return true;
  }
  // The pivot is a fraction of the size, so pivot (0.5, 0.5) on a 4 by 2 label puts the low corner
  // at (-2, -1).
  if (auto* label = node.Get<Label>()) {
    *out = {-label->pivot.x * label->size.x, -label->pivot.y * label->size.y, label->size.x,
            label->size.y};
    return true;
  }
  // A sprite without a picture has no pivot to use, so the search goes on to Image instead of
  // failing.
  if (auto* sprite = node.Get<Sprite>(); sprite && sprite->picture) {
    Vec2 size = sprite->DrawnSize(), pivot = sprite->picture->pivot;
    *out = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return true;
  }
  if (auto* image = node.Get<Image>()) {
    *out = {-image->pivot.x * image->size.x, -image->pivot.y * image->size.y, image->size.x,
            image->size.y};
    return true;
  }
  return false;
}

// Bounding box on screen, in device pixels (y down).
bool ScreenBounds(Engine& engine, const Node& node, Rect* out) {
  Rect local;
  if (!LocalBounds(node, &local)) return false;
  Affine2 world = node.WorldAffine();
  float z = node.WorldZ();
  // The limits start inside out, so the first corner replaces all four.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // Rotation or a negative scale can make any corner the extreme one, so two opposite corners
  // would not do.
  for (Vec2 corner :
       {Vec2{local.x, local.y}, Vec2{local.x + local.w, local.y}, Vec2{local.x, local.y + local.h},
        Vec2{local.x + local.w, local.y + local.h}}) {
    Vec2 w = world.Apply(corner);
    Vec2 px = engine.WorldToScreen({w.x, w.y, z});
    x0 = std::min(x0, px.x), y0 = std::min(y0, px.y);
    x1 = std::max(x1, px.x), y1 = std::max(y1, px.y);
  }
  *out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Builds the reply by hand: no engine or no match gives found false, a node without a shape still
// gives found true with pixels null, and one without a Label gives text null.
std::string Query(std::string_view path) {
  if (!Engine::HasCurrent()) return R"({"found":false,"error":"no engine"})";
  Engine& engine = Engine::Current();
  Node* node = engine.GetScene().Resolve(path);
  if (!node) return R"({"found":false})";
  std::string out = R"({"found":true,"active":)";
  out += node->ActiveInHierarchy() ? "true" : "false";
  out += R"(,"path":)";
  AppendJsonString(out, node->Path());
  Rect r;
  if (ScreenBounds(engine, *node, &r)) {
    char buf[160];
    std::snprintf(buf, sizeof buf, R"(,"pixels":{"x":%.2f,"y":%.2f,"w":%.2f,"h":%.2f})", r.x, r.y,
                  r.w, r.h);
    out += buf;
  } else {
    out += R"(,"pixels":null)";
  }
  out += R"(,"text":)";
  if (auto* label = node->Get<Label>()) {
    AppendJsonString(out, label->text);
  } else {
    out += "null";
  }
  out += "}";
  return out;
}

}  // namespace

}  // namespace eng::web

// Returns JSON; the page turns device pixels into CSS pixels ("screen").
extern "C" EMSCRIPTEN_KEEPALIVE const char* eighteen_query(const char* path) {
  // Static so that the returned pointer stays valid after the call; the next query overwrites it,
  // so the page must copy the text first.
  static std::string result;
  result = eng::web::Query(path ? path : "");
  return result.c_str();
}

// The pointer as the engine last saw it, the motion state and the game's wishes for the sensor
// so far: {"down", "world": [x, y], "motion", "asks"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* eighteen_input() {
  static std::string result;
  if (!eng::Engine::HasCurrent()) return R"({"error":"no engine"})";
  eng::Engine& engine = eng::Engine::Current();
  const eng::Input& in = engine.GetInput();
  char buf[160];
  eng::Device* device = engine.GetPlatform().device.get();
  const char* motion = device ? eng::MotionStateName(device->Motion()) : "absent";
  int asks = device ? device->MotionAsks() : -1;
  std::snprintf(buf, sizeof buf, R"({"down":%s,"world":[%.4f,%.4f],"motion":"%s","asks":%d})",
                in.down ? "true" : "false", in.world.x, in.world.y, motion, asks);
  result = buf;
  return result.c_str();
}

// What the running game publishes under `key` (the dump's "game" object, one key at a time), or
// null when nothing is published under it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* eighteen_game(const char* key) {
  static std::string result;
  result = "null";
  if (!eng::Engine::HasCurrent() || !key) return result.c_str();
  const auto& published = eng::Engine::Current().GetScene().Published();
  auto it = published.find(key);
  if (it != published.end()) result = it->second();
  return result.c_str();
}
