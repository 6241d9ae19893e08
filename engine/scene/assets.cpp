/*
 * Turns the XML manifests under the resource folder into lookup tables of sprites, fonts and
 * animation controllers. Sprites load before animations because picture keys are resolved to
 * sprite pointers during parsing. Each loader checks one entry at a time and then hands it to the
 * matching Add method; the first error stops the load but leaves the entries already added.
 * Sprites and controllers are held by unique_ptr, so pointers given out survive growth of the
 * tables, while fonts are referred to by index.
 */
#include "engine/scene/assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/text.h"
#include "engine/core/xml.h"
#include "engine/scene/script.h"

namespace eng {

namespace fs = std::filesystem;

Assets::Assets(std::string root) : m_root(std::move(root)) {}

// A path starting with '/' bypasses the root, and with an empty root the path is used as given.
// Otherwise root "res" and "anim" give "res/anim".
std::string Assets::PathOf(std::string_view relative) const {
  if (!relative.empty() && relative[0] == '/') return std::string(relative);
  if (m_root.empty()) return std::string(relative);
  return (fs::path(m_root) / std::string(relative)).string();
}

// Binary mode keeps the bytes as stored, with no newline translation. Nullopt means the file could
// not be opened; an empty file gives an empty string.
std::optional<std::string> Assets::ReadText(std::string_view relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {
std::string Where(const std::string& file, const XmlNode& n) {
  return file + ":" + std::to_string(n.Line()) + ": ";
}

// There are three outcomes: true with doc filled, true with doc empty when there is no text to
// read, and false on a parse error. Callers must therefore test doc even after a true result.
bool ParseDoc(const Assets& a, const std::string& rel, std::optional<Xml>& doc,
              std::string* error) {
  auto txt = a.ReadText(rel);
  if (!txt) return true;  // a missing manifest is an empty one
  std::string err;
  doc = Xml::Parse(*txt, &err);
  if (!doc) {
    if (error) *error = rel + ":" + err;
    return false;
  }
  return true;
}
}  // namespace

bool Assets::LoadManifests(std::string* error) {
  if (!LoadSprites("art/sprites.xml", error)) return false;
  if (!LoadFonts("fonts/fonts.xml", error)) return false;
  std::error_code ec;
  std::vector<std::string> anims;
  // Passing ec makes a missing folder give an empty loop instead of an exception.
  for (auto& e : fs::directory_iterator(PathOf("anim"), ec))
    if (e.path().extension() == ".xml") anims.push_back("anim/" + e.path().filename().string());
  // Directory order is unspecified. Sorting fixes the load order, and with it which of two
  // duplicate controllers gets reported.
  std::sort(anims.begin(), anims.end());
  for (auto& rel : anims)
    if (!LoadAnimations(rel, error)) return false;
  return true;
}

bool Assets::LoadSprites(const std::string& rel, std::string* error) {
  std::optional<Xml> doc;
  if (!ParseDoc(*this, rel, doc, error)) return false;
  if (!doc) return true;
  for (auto& n : doc->Root().children("sprite")) {
    auto name = n.attr("name");
    auto file = n.attr("file");
    Vec2 size, pivot{0.5f, 0.5f};
    if (!name || name->empty() || !file) {
      if (error) *error = Where(rel, n) + "a sprite needs a name and a file";
      return false;
    }
    if (!detail::ParseVec2(n.attr("size").value_or(""), size)) {
      if (error) *error = Where(rel, n) + "sprite '" + *name + "' needs size=\"W H\" in units";
      return false;
    }
    if (n.has_attr("pivot") && !detail::ParseVec2(*n.attr("pivot"), pivot)) {
      if (error) *error = Where(rel, n) + "sprite '" + *name + "' has a bad pivot";
      return false;
    }
    // This must come before AddSprite, which would point the name at the new entry and leave the
    // old one in the list.
    if (Sprite(*name)) {
      if (error) *error = Where(rel, n) + "sprite '" + *name + "' is listed twice";
      return false;
    }
    // Picture files are relative to the manifest's folder.
    std::string path = (fs::path(rel).parent_path() / *file).lexically_normal().string();
    AddSprite(*name, path, size, pivot);
  }
  return true;
}

bool Assets::LoadFonts(const std::string& rel, std::string* error) {
  std::optional<Xml> doc;
  if (!ParseDoc(*this, rel, doc, error)) return false;
  if (!doc) return true;
  for (auto& n : doc->Root().children("font")) {
    FontInfo f;
    f.name = n.attr("name").value_or("");
    f.css_family = n.attr("css").value_or("sans-serif");
    // A missing weight and an unreadable one both become 400, so neither is an error.
    f.weight = text::ParseInt(n.attr("weight").value_or("400")).value_or(400);
    if (auto file = n.attr("file"); file && !file->empty())
      f.file = (fs::path(rel).parent_path() / *file).lexically_normal().string();
    if (f.name.empty()) {
      if (error) *error = Where(rel, n) + "a font needs a name";
      return false;
    }
    // Index 0 is a valid font, so "found" is any result from 0 up, not a nonzero one.
    if (FontId(f.name) >= 0) {
      if (error) *error = Where(rel, n) + "font '" + f.name + "' is listed twice";
      return false;
    }
    AddFont(std::move(f));
  }
  return true;
}

bool Assets::LoadAnimations(const std::string& rel, std::string* error) {
  std::optional<Xml> doc;
  if (!ParseDoc(*this, rel, doc, error)) return false;
  if (!doc) return true;
  // Returns false in every case, so a caller can report and leave in one return statement. The
  // half-built controller is a local and is simply dropped.
  auto fail = [&](const XmlNode& n, const std::string& what) {
    if (error) *error = Where(rel, n) + what;
    return false;
  };
  for (auto& cn : doc->Root().children("controller")) {
    AnimController c;
    c.name = cn.attr("name").value_or("");
    c.default_state = cn.attr("default").value_or("");
    if (c.name.empty()) return fail(cn, "a controller needs a name");
    // All animation files share one controller table, so this also catches a name repeated in
    // another file.
    if (Controller(c.name)) return fail(cn, "controller '" + c.name + "' is defined twice");
    for (auto& sn : cn.children("state")) {
      AnimState s;
      s.name = sn.attr("name").value_or("");
      if (s.name.empty()) return fail(sn, "a state needs a name");
      // The two fallbacks differ on purpose: a missing length reads as 0 and is accepted, while
      // unreadable text becomes -1 and is rejected below together with negative lengths.
      s.length = text::ParseFloat(sn.attr("length").value_or("0")).value_or(-1);
      if (s.length < 0) return fail(sn, "state '" + s.name + "' has a bad length");
      s.loop = text::ParseBool(sn.attr("loop").value_or("false")).value_or(false);
      s.next = sn.attr("next").value_or("");
      for (auto& tn : sn.children("track")) {
        AnimTrack t;
        t.path = tn.attr("path").value_or("");
        std::string prop = tn.attr("property").value_or("");
        static const std::pair<const char*, AnimTrack::Property> props[] = {
            {"sprite", AnimTrack::Property::Sprite},     {"active", AnimTrack::Property::Active},
            {"position", AnimTrack::Property::Position}, {"scale", AnimTrack::Property::Scale},
            {"euler", AnimTrack::Property::Euler},       {"color", AnimTrack::Property::Color},
            {"alpha", AnimTrack::Property::Alpha}};
        // The property field has no default value, so this flag is what tells whether the table
        // search set it.
        bool known = false;
        for (auto& [n, p] : props)
          if (prop == n) t.property = p, known = true;
        if (!known) return fail(tn, "unknown track property '" + prop + "'");
        for (auto& kn : tn.children("key")) {
          AnimTrack::Key k;
          auto time = text::ParseFloat(kn.attr("t").value_or(""));
          if (!time) return fail(kn, "a key needs t=\"seconds\"");
          k.time = *time;
          std::string v = kn.attr("value").value_or("");
          bool ok = true;
          switch (t.property) {
            case AnimTrack::Property::Sprite:
              // An empty value is a valid key meaning no picture, stored as null. Only a name that
              // is not in the sprite table is an error.
              k.sprite = v.empty() ? nullptr : Sprite(v);
              ok = v.empty() || k.sprite;
              if (!ok) return fail(kn, "unknown picture '" + v + "'");
              break;
            case AnimTrack::Property::Active: {
              auto b = text::ParseBool(v);
              ok = b.has_value();
              k.f = b.value_or(false) ? 1.0f : 0.0f;
              break;
            }
            case AnimTrack::Property::Alpha: {
              auto f = text::ParseFloat(v);
              ok = f.has_value();
              k.f = f.value_or(0);
              break;
            }
            case AnimTrack::Property::Color:
              ok = detail::ParseColor(v, k.c);
              break;
            // Position, scale and euler share this case, as all three are stored in the key's
            // vector.
            default:
              ok = detail::ParseVec3(v, k.v);
          }
          if (!ok) return fail(kn, "bad key value '" + v + "'");
          t.keys.push_back(k);
        }
        // Keys may be written in any order. The stable sort keeps file order for equal times, so
        // keys at 1, 0, 1 become 0, then the first 1, then the second.
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](auto& a, auto& b) { return a.time < b.time; });
        s.tracks.push_back(std::move(t));
      }
      for (auto& en : sn.children("event")) {
        AnimEvent ev;
        auto time = text::ParseFloat(en.attr("t").value_or(""));
        ev.method = en.attr("method").value_or("");
        if (!time || ev.method.empty()) return fail(en, "an event needs t and method");
        ev.time = *time;
        // The flag records that the attribute was present, even if its text is empty.
        if (auto a = en.attr("arg")) ev.arg = *a, ev.has_arg = true;
        s.events.push_back(std::move(ev));
      }
      std::stable_sort(s.events.begin(), s.events.end(),
                       [](auto& a, auto& b) { return a.time < b.time; });
      // A copy is needed because the emplace below moves the state, name included, in the same
      // call that needs the key.
      std::string name = s.name;
      // Without this check emplace would silently keep the first state and drop the second.
      if (c.states.count(name)) return fail(sn, "state '" + name + "' is defined twice");
      c.states.emplace(name, std::move(s));
    }
    // Checked only after all states are read, so the default may name a state that comes later in
    // the file. An empty default is allowed.
    if (!c.default_state.empty() && !c.State(c.default_state))
      return fail(cn, "default state '" + c.default_state + "' is not a state of '" + c.name + "'");
    AddController(std::move(c));
  }
  return true;
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer stays valid as long as this object lives.
const SpriteInfo* Assets::Sprite(std::string_view name) const {
  auto it = m_sprite_by_name.find(name);
  return it == m_sprite_by_name.end() ? nullptr : it->second;
}

int Assets::FontId(std::string_view name) const {
  for (size_t i = 0; i < m_fonts.size(); ++i)
    if (m_fonts[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimController* Assets::Controller(std::string_view name) const {
  auto it = m_controllers.find(name);
  return it == m_controllers.end() ? nullptr : it->second.get();
}

// The id is the sprite's index in the list, so Sprites()[id] finds it again; this holds because
// entries are only appended, never removed or reordered.
const SpriteInfo* Assets::AddSprite(std::string name, std::string file, Vec2 size, Vec2 pivot) {
  auto s = std::make_unique<SpriteInfo>();
  s->id = static_cast<int>(m_sprites.size());
  s->name = std::move(name);
  s->file = std::move(file);
  s->size = size;
  s->pivot = pivot;
  // Taken before the unique_ptr is moved into the list; the object itself stays where it is.
  const SpriteInfo* raw = s.get();
  m_sprite_by_name[raw->name] = raw;
  m_sprites.push_back(std::move(s));
  return raw;
}

int Assets::AddFont(FontInfo font) {
  m_fonts.push_back(std::move(font));
  return static_cast<int>(m_fonts.size()) - 1;
}

// The name is copied out before the controller is moved. A controller already under that name is
// destroyed, so pointers to it must no longer be used.
void Assets::AddController(AnimController controller) {
  std::string name = controller.name;
  m_controllers[name] = std::make_unique<AnimController>(std::move(controller));
}

}  // namespace eng
