// Scene scripts (`s_` classes): lifecycle hooks, messages by name, fields set from scene files,
// and routines that span frames.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/arg.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"

namespace eng {

class Script;
class Assets;
struct SpriteInfo;

// A value for a script field as the scene file gives it.
struct FieldSource {
  std::string text;          // value="..." (for references: the path)
  std::vector<Node*> nodes;  // resolved references, in order
  const Assets* assets = nullptr;
};

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Vec2,
  Vec3,
  Color,
  Node,
  Component,
  Sprite,
  NodeList,
  StringList,
  SpriteList,
  FloatList,
  IntList
};

struct FieldDesc {
  std::string name;
  FieldKind kind;
  // Sets the field; false with `error` when the value does not fit.
  std::function<bool(Script&, const FieldSource&, std::string* error)> set;
  // Copies the field from another instance of the same class, remapping node references.
  std::function<void(const Script& from, Script& to, const Component::RemapFn&)> copy;
};

struct MessageDesc {
  ArgType type;  // ArgType::None: takes no argument (and ignores one that is sent)
  std::function<void(Script&, const Arg&)> call;
};

// What the engine knows of one script class.
struct ScriptClass {
  std::string name;
  std::function<std::unique_ptr<Script>()> create;
  std::multimap<std::string, MessageDesc, std::less<>> messages;
  std::vector<FieldDesc> fields;
  const FieldDesc* Field(std::string_view n) const;
};

class Script : public Component {
 public:
  using KindOwner = Script;
  static bool KindMatches(ComponentKind k) { return k == ComponentKind::Script; }
  Script() : Component(ComponentKind::Script) {}

  // Lifecycle
  virtual void Awake() {}      // created: once, at the first activation
  virtual void OnEnable() {}   // becomes active
  virtual void OnDisable() {}  // becomes inactive
  virtual void Start() {}      // first updated: start of the frame after activation
  virtual void Update() {}     // each frame
  virtual void OnQuit() {}     // application quit (page hidden or closed)

  // Input (on the node's collider)
  virtual void OnPress() {}           // pointer down on my collider
  virtual void OnRelease() {}         // up over my collider after my press (buttons)
  virtual void OnReleaseAny() {}      // up anywhere after my press (hold controls)
  virtual void OnDrag() {}            // every frame while held after my press
  virtual void OnHit(Node& other) {}  // physics: started touching another collider

  // Routines belong to this script's node and end when it becomes inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool RoutineRunning(RoutineId id) const;

  const ScriptClass& Class() const { return *m_class; }
  const char* TypeName() const override;
  std::unique_ptr<Component> Clone(const RemapFn& remap) const override;
  uint64_t Serial() const { return m_serial; }
  bool Awoken() const { return m_awoken; }
  bool Started() const { return m_started; }

 protected:
  void OnEnabledChanged() override;

 private:
  friend class Scene;
  friend class ScriptRegistry;
  const ScriptClass* m_class = nullptr;
  uint64_t m_serial = 0;
  bool m_awoken = false;
  bool m_started = false;
  bool m_on = false;  // OnEnable called, OnDisable not yet
};

// Builds the class description of a script: its messages and fields.
template <class T>
class ScriptDesc {
 public:
  explicit ScriptDesc(ScriptClass& c) : m_class(c) {}

  void message(std::string name, void (T::*fn)()) {
    m_class.messages.emplace(
        std::move(name),
        MessageDesc{ArgType::None, [fn](Script& s, const Arg&) { (static_cast<T&>(s).*fn)(); }});
  }
  template <class A>
  void message(std::string name, void (T::*fn)(A)) {
    using V = std::remove_cvref_t<A>;
    m_class.messages.emplace(std::move(name),
                             MessageDesc{ArgTypeOf<V>(), [fn](Script& s, const Arg& a) {
                                           (static_cast<T&>(s).*fn)(std::get<V>(a));
                                         }});
  }

  template <class M>
  void field(std::string name, M T::*member);

 private:
  ScriptClass& m_class;
};

// Every script class by its `s_` name.
class ScriptRegistry {
 public:
  static ScriptRegistry& Global();
  template <class T>
  void Register(std::string name) {
    auto c = std::make_unique<ScriptClass>();
    c->name = name;
    ScriptClass* raw = c.get();
    c->create = [raw]() -> std::unique_ptr<Script> {
      auto s = std::make_unique<T>();
      s->m_class = raw;
      return s;
    };
    ScriptDesc<T> d(*c);
    T::Describe(d);
    m_classes[name] = std::move(c);
  }
  const ScriptClass* Find(std::string_view name) const;
  std::unique_ptr<Script> Create(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::unique_ptr<ScriptClass>, std::less<>> m_classes;
};

namespace detail {
template <class T>
struct ScriptRegistrar {
  explicit ScriptRegistrar(const char* name) { ScriptRegistry::Global().Register<T>(name); }
};
bool ParseVec2(std::string_view s, Vec2& out);
bool ParseVec3(std::string_view s, Vec3& out);
bool ParseColor(std::string_view s, Color& out);
bool SetFieldValue(FieldKind kind, void* member, const FieldSource& src, std::string* error,
                   const std::function<Component*(Node*)>& component_of);
}  // namespace detail

// In a script's .cpp: registers the class under its own name. The class has a static
// `Describe(eng::ScriptDesc<T>&)`.
#define ENG_SCRIPT(T) static ::eng::detail::ScriptRegistrar<T> eng_script_registrar_##T(#T)

// ---- field reflection -----------------------------------------------------------------------

template <class M>
struct FieldKindOf;
template <>
struct FieldKindOf<int> {
  static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldKindOf<float> {
  static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldKindOf<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldKindOf<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldKindOf<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
};
template <>
struct FieldKindOf<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
};
template <>
struct FieldKindOf<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldKindOf<Node*> {
  static constexpr FieldKind kind = FieldKind::Node;
};
template <>
struct FieldKindOf<const SpriteInfo*> {
  static constexpr FieldKind kind = FieldKind::Sprite;
};
template <>
struct FieldKindOf<std::vector<Node*>> {
  static constexpr FieldKind kind = FieldKind::NodeList;
};
template <>
struct FieldKindOf<std::vector<std::string>> {
  static constexpr FieldKind kind = FieldKind::StringList;
};
template <>
struct FieldKindOf<std::vector<const SpriteInfo*>> {
  static constexpr FieldKind kind = FieldKind::SpriteList;
};
template <>
struct FieldKindOf<std::vector<float>> {
  static constexpr FieldKind kind = FieldKind::FloatList;
};
template <>
struct FieldKindOf<std::vector<int>> {
  static constexpr FieldKind kind = FieldKind::IntList;
};

template <class T>
template <class M>
void ScriptDesc<T>::field(std::string name, M T::*member) {
  FieldDesc f;
  f.name = std::move(name);
  if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Component, std::remove_pointer_t<M>>) {
    // A reference to a component: the node given by path, then its component of that type.
    using C = std::remove_pointer_t<M>;
    f.kind = FieldKind::Component;
    f.set = [member](Script& s, const FieldSource& src, std::string* error) {
      T& t = static_cast<T&>(s);
      if (src.nodes.empty() || !src.nodes[0]) {
        t.*member = nullptr;
        return true;
      }
      C* c = src.nodes[0]->template Get<C>();
      if (!c) {
        if (error)
          *error = "node '" + src.nodes[0]->Path() + "' has no component of the field's type";
        return false;
      }
      t.*member = c;
      return true;
    };
    f.copy = [member](const Script& from, Script& to, const Component::RemapFn& remap) {
      C* c = static_cast<const T&>(from).*member;
      C* out = c;
      if (c) {
        Node* n = remap(&c->GetNode());
        if (n != &c->GetNode()) {
          // Same index among the copy's components of that type.
          auto src_all = c->GetNode().template GetAll<C>();
          auto dst_all = n->template GetAll<C>();
          out = nullptr;
          for (size_t i = 0; i < src_all.size() && i < dst_all.size(); ++i)
            if (src_all[i] == c) out = dst_all[i];
        }
      }
      static_cast<T&>(to).*member = out;
    };
  } else {
    f.kind = FieldKindOf<M>::kind;
    f.set = [member, kind = f.kind](Script& s, const FieldSource& src, std::string* error) {
      return detail::SetFieldValue(kind, &(static_cast<T&>(s).*member), src, error, {});
    };
    f.copy = [member](const Script& from, Script& to, const Component::RemapFn& remap) {
      const M& v = static_cast<const T&>(from).*member;
      M& out = static_cast<T&>(to).*member;
      out = v;
      if constexpr (std::is_same_v<M, Node*>) {
        if (v) out = remap(v);
      } else if constexpr (std::is_same_v<M, std::vector<Node*>>) {
        for (auto& n : out)
          if (n) n = remap(n);
      }
    };
  }
  m_class.fields.push_back(std::move(f));
}

}  // namespace eng
