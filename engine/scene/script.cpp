/*
 * Connects script classes, known by name in a registry, with scripts living on nodes and with
 * values written as text. The registry creates a script from its class, and the class's field list
 * drives cloning. Once on a node, a script passes enable changes and routine calls on to its
 * scene, and does without when it has none. The parsers in detail turn text into field values and
 * report failure by returning false, leaving the target as it was.
 */
#include "engine/scene/script.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene.h"

namespace eng {

const FieldDesc* ScriptClass::Field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

ScriptRegistry& ScriptRegistry::Global() {
  // Built on the first call, so it can be used from static initialisers in other files whatever
  // order they run in.
  static ScriptRegistry registry;
  return registry;
}

const ScriptClass* ScriptRegistry::Find(std::string_view name) const {
  auto it = m_classes.find(name);
  return it == m_classes.end() ? nullptr : it->second.get();
}

std::unique_ptr<Script> ScriptRegistry::Create(std::string_view name) const {
  const ScriptClass* c = Find(name);
  return c ? c->create() : nullptr;
}

std::vector<std::string> ScriptRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, c] : m_classes) out.push_back(name);
  return out;
}

const char* Script::TypeName() const {
  return m_class ? m_class->name.c_str() : "script";
}

// Needs m_class to be set, unlike TypeName. Only the listed fields are carried over; anything else
// in the copy is as create() left it. The remap function lets a field redirect node references
// into the copied tree.
std::unique_ptr<Component> Script::Clone(const RemapFn& remap) const {
  std::unique_ptr<Script> copy = m_class->create();
  for (auto& f : m_class->fields) f.copy(*this, *copy, remap);
  return copy;
}

void Script::OnEnabledChanged() {
  Scene* scene = GetNode().GetScene();
  // Before Awake or on an inactive node nothing is lost by returning: Scene::Activate reads
  // Enabled() itself when the node becomes active.
  if (!scene || !scene->Live() || !GetNode().ActiveInHierarchy() || !m_awoken) return;
  // m_on records whether OnEnable has run without a matching OnDisable, so setting the same value
  // again calls no hook. Disabling a script this way leaves its routines running; it is
  // Scene::Deactivate that stops them.
  if (Enabled() && !m_on) {
    m_on = true;
    OnEnable();
    if (!m_started) scene->m_pending_start.push_back(m_serial);
  } else if (!Enabled() && m_on) {
    m_on = false;
    OnDisable();
  }
}

RoutineId Script::StartRoutine(Routine routine) {
  Scene* scene = GetNode().GetScene();
  // The routine is destroyed without having run, as its coroutine starts suspended. 0 is not a
  // valid id, so RoutineRunning(0) is false.
  if (!scene) return 0;
  return scene->Routines().Start(*this, std::move(routine));
}

void Script::StopRoutine(RoutineId id) {
  if (Scene* scene = GetNode().GetScene()) scene->Routines().Stop(id);
}

// When called from one of the script's own routines, that routine still runs on to its next wait
// and is freed after that.
void Script::StopAllRoutines() {
  if (Scene* scene = GetNode().GetScene()) scene->Routines().StopOwnedBy(this);
}

bool Script::RoutineRunning(RoutineId id) const {
  Scene* scene = GetNode().GetScene();
  return scene && scene->Routines().Running(id);
}

namespace detail {

namespace {
// Succeeds only with exactly n numbers, and writes to out only then. Empty parts are skipped, so
// extra spaces between numbers do no harm.
bool ParseFloats(std::string_view s, float* out, int n) {
  auto parts = text::Split(text::Trim(s), ' ');
  std::vector<float> vals;
  for (auto& p : parts) {
    if (p.empty()) continue;
    auto f = text::ParseFloat(p);
    if (!f) return false;
    vals.push_back(*f);
  }
  if (static_cast<int>(vals.size()) != n) return false;
  for (int i = 0; i < n; ++i) out[i] = vals[i];
  return true;
}
}  // namespace

bool ParseVec2(std::string_view s, Vec2& out) {
  float v[2];
  if (!ParseFloats(s, v, 2)) return false;
  out = {v[0], v[1]};
  return true;
}

bool ParseVec3(std::string_view s, Vec3& out) {
  float v[3];
  // Three numbers are tried first, then two with z set to 0: "4 5" gives {4, 5, 0}.
  if (ParseFloats(s, v, 3)) {
    out = {v[0], v[1], v[2]};
    return true;
  }
  if (ParseFloats(s, v, 2)) {
    out = {v[0], v[1], 0};
    return true;
  }
  return false;
}

// "#rrggbb", "#rrggbbaa", or four floats "r g b a".
bool ParseColor(std::string_view s, Color& out) {
  std::string t = text::Trim(s);
  if (!t.empty() && t[0] == '#') {
    if (t.size() != 7 && t.size() != 9) return false;
    // Alpha starts at 255, so the short form is opaque: "#ff8000" becomes 255, 128, 0, 255 and
    // then about {1, 0.502, 0, 1}.
    unsigned v[4] = {0, 0, 0, 255};
    // i steps over the digit pairs and i + 1 skips the '#'. For 7 characters i is 0, 2, 4; for 9
    // it is also 6, which fills alpha.
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
      std::string byte = t.substr(i + 1, 2);
      char* end = nullptr;
      unsigned long x = std::strtoul(byte.c_str(), &end, 16);
      if (!end || *end) return false;
      v[i / 2] = static_cast<unsigned>(x);
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
  }
  float f[4];
  if (ParseFloats(t, f, 4)) {
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
  // Three floats are accepted as well, with alpha 1. Floats are taken as written, neither scaled
  // by 255 nor clamped.
  if (ParseFloats(t, f, 3)) {
    out = {f[0], f[1], f[2], 1};
    return true;
  }
  return false;
}

// member must point to an object of exactly the type that kind names, since the casts from void*
// check nothing. Each case parses fully before it writes, so on failure the field keeps its old
// value.
bool SetFieldValue(FieldKind kind, void* member, const FieldSource& src, std::string* error,
                   const std::function<Component*(Node*)>&) {
  // Returns false so that a case can end with it directly or chain it after ||. For the text abc
  // the message reads 'abc' is not an integer.
  auto fail = [&](const char* what) {
    if (error) *error = std::string("'") + src.text + "' is not " + what;
    return false;
  };
  auto sprite_of = [&](std::string_view name) -> const SpriteInfo* {
    // Without assets no name resolves, so a sprite field then accepts only blank text.
    return src.assets ? src.assets->Sprite(name) : nullptr;
  };
  switch (kind) {
    case FieldKind::Int: {
      auto v = text::ParseInt(src.text);
      if (!v) return fail("an integer");
      *static_cast<int*>(member) = *v;
      return true;
    }
    case FieldKind::Float: {
      auto v = text::ParseFloat(src.text);
      if (!v) return fail("a number");
      *static_cast<float*>(member) = *v;
      return true;
    }
    case FieldKind::Bool: {
      auto v = text::ParseBool(src.text);
      if (!v) return fail("true or false");
      *static_cast<bool*>(member) = *v;
      return true;
    }
    case FieldKind::String:
      *static_cast<std::string*>(member) = src.text;
      return true;
    case FieldKind::Vec2:
      return ParseVec2(src.text, *static_cast<Vec2*>(member)) || fail("two numbers");
    case FieldKind::Vec3:
      return ParseVec3(src.text, *static_cast<Vec3*>(member)) || fail("two or three numbers");
    case FieldKind::Color:
      return ParseColor(src.text, *static_cast<Color*>(member)) || fail("a colour");
    // Node fields use src.nodes and ignore the text. An empty list sets null and counts as
    // success; nodes after the first are ignored.
    case FieldKind::Node:
      *static_cast<Node**>(member) = src.nodes.empty() ? nullptr : src.nodes[0];
      return true;
    case FieldKind::NodeList:
      *static_cast<std::vector<Node*>*>(member) = src.nodes;
      return true;
    case FieldKind::Sprite: {
      // Blank text is a valid way to say no picture, while an unknown name is an error.
      if (text::Trim(src.text).empty()) {
        *static_cast<const SpriteInfo**>(member) = nullptr;
        return true;
      }
      const SpriteInfo* sp = sprite_of(text::Trim(src.text));
      if (!sp) return fail("a picture of the sprite manifest");
      *static_cast<const SpriteInfo**>(member) = sp;
      return true;
    }
    case FieldKind::SpriteList: {
      std::vector<const SpriteInfo*> out;
      for (auto& p : text::Split(src.text, ',')) {
        std::string name = text::Trim(p);
        if (name.empty()) continue;
        const SpriteInfo* sp = sprite_of(name);
        if (!sp) {
          // Names the one entry that failed instead of quoting the whole list as fail() would.
          if (error) *error = "'" + name + "' is not a picture of the sprite manifest";
          return false;
        }
        out.push_back(sp);
      }
      *static_cast<std::vector<const SpriteInfo*>*>(member) = out;
      return true;
    }
    case FieldKind::StringList: {
      std::vector<std::string> out;
      // Entries are kept as they stand, without trimming, since spaces may belong to the string.
      for (auto& p : text::Split(src.text, '|')) out.push_back(p);
      // Empty text means an empty list, not a list holding one empty string.
      if (src.text.empty()) out.clear();
      *static_cast<std::vector<std::string>*>(member) = out;
      return true;
    }
    case FieldKind::FloatList:
    // Both kinds share the loop; just one of the two vectors is filled, and kind picks which one
    // is stored at the end.
    case FieldKind::IntList: {
      std::vector<float> fs;
      std::vector<int> is;
      for (auto& p : text::Split(src.text, ' ')) {
        if (text::Trim(p).empty()) continue;
        if (kind == FieldKind::FloatList) {
          auto v = text::ParseFloat(p);
          if (!v) return fail("a list of numbers");
          fs.push_back(*v);
        } else {
          auto v = text::ParseInt(p);
          if (!v) return fail("a list of integers");
          is.push_back(*v);
        }
      }
      if (kind == FieldKind::FloatList)
        *static_cast<std::vector<float>*>(member) = fs;
      else
        *static_cast<std::vector<int>*>(member) = is;
      return true;
    }
    case FieldKind::Component:
      return false;  // handled by the field's own setter
  }
  return false;
}

}  // namespace detail
}  // namespace eng
