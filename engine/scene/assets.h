// The assets a scene uses: the resource folder, the sprite manifest, the fonts, the animations.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/backend.h"

namespace eng {

struct SpriteInfo {
  int id = -1;
  std::string name;
  std::string file;  // relative to the assets folder
  Vec2 size;         // world units (100 px = 1 unit)
  Vec2 pivot{0.5f, 0.5f};
};

// One animated property of one node under the animator.
struct AnimTrack {
  enum class Property { Sprite, Active, Position, Scale, Euler, Color, Alpha };
  std::string path;  // child path from the animator's node, empty for the node itself
  Property property;
  struct Key {
    float time = 0;
    Vec3 v;       // position, scale, euler
    Color c;      // colour
    float f = 0;  // alpha, active (0/1)
    const SpriteInfo* sprite = nullptr;
  };
  std::vector<Key> keys;
};

struct AnimEvent {
  float time = 0;
  std::string method;
  std::string arg;  // empty: no argument
  bool has_arg = false;
};

struct AnimState {
  std::string name;
  float length = 0;
  bool loop = false;
  std::string next;  // state that follows when a non-looping state ends
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
};

struct AnimController {
  std::string name;
  std::string default_state;
  std::map<std::string, AnimState, std::less<>> states;
  const AnimState* State(std::string_view n) const;
};

class Assets {
 public:
  explicit Assets(std::string root);

  const std::string& Root() const { return m_root; }
  // Full path of a file under the assets folder.
  std::string PathOf(std::string_view relative) const;
  std::optional<std::string> ReadText(std::string_view relative) const;

  // Manifests: art/sprites.xml, fonts/fonts.xml, every anim/*.xml. Missing files give empty
  // tables; broken ones fail with file:line: what.
  bool LoadManifests(std::string* error);

  const SpriteInfo* Sprite(std::string_view name) const;
  const std::vector<std::unique_ptr<SpriteInfo>>& Sprites() const { return m_sprites; }
  int FontId(std::string_view name) const;  // -1 when unknown
  const std::vector<FontInfo>& Fonts() const { return m_fonts; }
  const AnimController* Controller(std::string_view name) const;

  // Adds entries from code (tests).
  const SpriteInfo* AddSprite(std::string name, std::string file, Vec2 size,
                              Vec2 pivot = {0.5f, 0.5f});
  int AddFont(FontInfo font);
  void AddController(AnimController controller);

 private:
  bool LoadSprites(const std::string& rel, std::string* error);
  bool LoadFonts(const std::string& rel, std::string* error);
  bool LoadAnimations(const std::string& rel, std::string* error);

  std::string m_root;
  std::vector<std::unique_ptr<SpriteInfo>> m_sprites;
  std::map<std::string, const SpriteInfo*, std::less<>> m_sprite_by_name;
  std::vector<FontInfo> m_fonts;
  std::map<std::string, std::unique_ptr<AnimController>, std::less<>> m_controllers;
};

}  // namespace eng
