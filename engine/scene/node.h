// A named object of the scene tree: transform, active flag, children in authored order, components.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/arg.h"

namespace eng {

class Node;
class Scene;

// What a component is, so hot paths can tell built-in kinds apart without dynamic_cast.
enum class ComponentKind : uint8_t {
  Other,
  Script,
  Sprite,
  Image,
  Label,
  BoxCollider,
  CircleCollider,
  RectClip,
  SpriteMask,
  ScrollArea,
  AudioSource,
  Body,
  Animator
};

// Something attached to a node: a drawable, a collider, a script...
class Component {
 public:
  explicit Component(ComponentKind kind = ComponentKind::Other) : m_kind(kind) {}
  virtual ~Component() = default;
  ComponentKind Kind() const { return m_kind; }

  Node& GetNode() const { return *m_node; }
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  virtual const char* TypeName() const = 0;

  // Copying for Scene::Instantiate: `remap` turns a node of the source subtree into its copy and
  // leaves other nodes as they are.
  using RemapFn = std::function<Node*(Node*)>;
  virtual std::unique_ptr<Component> Clone(const RemapFn& remap) const = 0;

 protected:
  // The node became active or inactive in the hierarchy (after the flags changed).
  virtual void OnNodeActivated() {}
  virtual void OnNodeDeactivated() {}
  virtual void OnEnabledChanged() {}
  // Attached to a node that belongs to a scene.
  virtual void OnAttach() {}
  virtual void OnDetach() {}

 private:
  friend class Node;
  friend class Scene;
  Node* m_node = nullptr;
  ComponentKind m_kind;
  bool m_enabled = true;
  bool m_live = false;  // told that its node is active
};

// The component as a T, or null. Built-in kinds are told apart by their kind tag; a class that
// declares `using KindOwner = Itself` and `static bool KindMatches(ComponentKind)` is cast
// directly, its subclasses after a cheap kind check.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (requires { typename T::KindOwner; }) {
    using O = typename T::KindOwner;
    if (!O::KindMatches(c->Kind())) return nullptr;
    if constexpr (std::is_same_v<T, O>)
      return static_cast<T*>(c);
    else
      return dynamic_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}

class Node {
 public:
  explicit Node(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Tree
  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  Node* Parent() const { return m_parent; }
  int ChildCount() const { return static_cast<int>(m_children.size()); }
  Node* Child(int index) const;  // nullptr when out of range
  Node* FindChild(std::string_view name) const;
  // Names or child indices separated by '/': "title/newgame", "1/3". Empty path: this node.
  Node* FindPath(std::string_view path) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  Node* AddChild(std::string name);
  // Moves this node under `parent` as its last child. With keep_world the world position stays.
  void SetParent(Node* parent, bool keep_world = false);
  // "MainGame/1/title": names from the scene root.
  std::string Path() const;
  Scene* GetScene() const { return m_scene; }
  bool IsAncestorOf(const Node* other) const;

  // Activity
  void SetActive(bool active);
  bool ActiveSelf() const { return m_active; }
  bool ActiveInHierarchy() const { return m_active_in_hierarchy; }

  // Transform (rotation in Euler degrees; X or Y at 180 mirrors, Z turns in the plane)
  Vec3 LocalPosition() const { return m_pos; }
  void SetLocalPosition(Vec3 p) { m_pos = p; }
  Vec3 LocalScale() const { return m_scale; }
  void SetLocalScale(Vec3 s) { m_scale = s; }
  Vec3 LocalEuler() const { return m_euler; }
  void SetLocalEuler(Vec3 e) { m_euler = e; }
  Vec3 Position() const;  // world
  void SetPosition(Vec3 world);
  Affine2 LocalAffine() const;
  Affine2 WorldAffine() const;
  float WorldZ() const;

  // Components
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... A>
  T& Add(A&&... args) {
    return static_cast<T&>(*AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  template <class T>
  T* Get() const {
    for (auto& c : m_components)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (auto& c : m_components)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
  // Components of type T on this node and its descendants, in tree order (pre-order).
  template <class T>
  void FindInChildren(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !m_active_in_hierarchy) return;
    for (auto& c : m_components)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (auto& ch : m_children) ch->FindInChildren(out, include_inactive);
  }
  // Calls fn on this node and every descendant, pre-order.
  void Walk(const std::function<void(Node&)>& fn);

  // Messages: calls the handler `name` on every script of this node; dropped when inactive.
  void SendMessage(std::string_view name, const Arg& arg = {});

 private:
  friend class Scene;
  void AttachTo(Scene* scene);
  void CollectActivation(bool becoming_active, std::vector<Node*>& out);
  void RefreshActivity();

  std::string m_name;
  Node* m_parent = nullptr;
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<Node>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
  bool m_active = true;
  bool m_active_in_hierarchy = false;
  bool m_destroyed = false;
  Vec3 m_pos;
  Vec3 m_scale{1, 1, 1};
  Vec3 m_euler;
};

// True when `a` comes before `b` in pre-order (a node before its descendants).
bool TreeOrderLess(const Node* a, const Node* b);

}  // namespace eng
