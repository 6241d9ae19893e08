/*
 * Keeps the scene tree: each node owns its children and components, and holds plain pointers back
 * to its parent and scene. Changes to the tree or to an active flag go through RefreshActivity,
 * which first updates the flags of the whole affected subtree and then hands the changed nodes to
 * the scene to run their hooks. World transforms are not cached but worked out through the parent
 * chain on each call. Messages and paths are resolved by name at the time of use.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <deque>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/scene.h"
#include "engine/scene/script.h"

namespace eng {

// The hook runs only on a real change and after the flag is set, so it can read the new state
// through Enabled.
void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  OnEnabledChanged();
}

Node::Node(std::string name) : m_name(std::move(name)) {}

Node::~Node() = default;

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return m_children[index].get();
}

// Names need not be unique; the first match in sibling order wins.
Node* Node::FindChild(std::string_view name) const {
  for (auto& c : m_children)
    if (c->m_name == name) return c.get();
  return nullptr;
}

Node* Node::FindPath(std::string_view path) const {
  const Node* at = this;
  size_t pos = 0;
  // An empty part is skipped, so "a//b" equals "a/b", and "a/" or an empty path ends at the node
  // reached. A part that is not found makes the node null and ends the loop.
  while (at && pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view part =
        path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (!part.empty()) {
      // A name wins over an index: children may be named "0", "1"...
      Node* next = at->FindChild(part);
      if (!next) {
        // The digit test keeps signed text from counting as an index: "-1" can only be a name.
        if (auto idx = text::ParseInt(part);
            idx && part.find_first_not_of("0123456789") == std::string_view::npos)
          next = at->Child(*idx);
      }
      at = next;
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return const_cast<Node*>(at);
}

// Searches the parent's list on each call. A node without a parent gets 0.
int Node::SiblingIndex() const {
  if (!m_parent) return 0;
  for (int i = 0; i < m_parent->ChildCount(); ++i)
    if (m_parent->m_children[i].get() == this) return i;
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!m_parent) return;
  auto& v = m_parent->m_children;
  int cur = SiblingIndex();
  // The index is the final place, counted after the node is taken out. In A, B, C, moving A to 2
  // leaves B, C and inserts at the end: B, C, A. Larger values clamp to the last place.
  index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
  auto owned = std::move(v[cur]);
  v.erase(v.begin() + cur);
  v.insert(v.begin() + index, std::move(owned));
}

Node* Node::AddChild(std::string name) {
  auto child = std::make_unique<Node>(std::move(name));
  Node* raw = child.get();
  // The parent link must be set before RefreshActivity, which reads the parent's activity. The
  // returned pointer is borrowed; this node owns the child.
  raw->m_parent = this;
  m_children.push_back(std::move(child));
  raw->AttachTo(m_scene);
  raw->RefreshActivity();
  return raw;
}

// Starts at the parent of other, so a node is not its own ancestor; null gives false.
bool Node::IsAncestorOf(const Node* other) const {
  for (const Node* n = other ? other->m_parent : nullptr; n; n = n->m_parent)
    if (n == this) return true;
  return false;
}

void Node::SetParent(Node* parent, bool keep_world) {
  // Moving under itself or a descendant would make a cycle and is ignored, as is null. Naming the
  // present parent only moves the node to the last place.
  if (!parent || parent == m_parent || parent == this || IsAncestorOf(parent)) {
    if (parent == m_parent && parent) SetSiblingIndex(parent->ChildCount() - 1);
    return;
  }
  // Taken before the links change, since it is computed through the old parent.
  Vec3 world = Position();
  std::unique_ptr<Node> owned;
  if (m_parent) {
    auto& v = m_parent->m_children;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == this) {
        owned = std::move(*it);
        v.erase(it);
        break;
      }
  }
  if (!owned) return;  // only nodes of a tree can move
  m_parent = parent;
  parent->m_children.push_back(std::move(owned));
  // Only the position is kept; rotation and scale stay local and so follow the new parent.
  if (keep_world) SetPosition(world);
  RefreshActivity();
}

std::string Node::Path() const {
  std::vector<const Node*> chain;
  // The root is left out, so its own path is empty and other paths can be given to FindPath on the
  // root.
  for (const Node* n = this; n && n->m_parent; n = n->m_parent) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->m_name;
  }
  return out;
}

void Node::AttachTo(Scene* scene) {
  m_scene = scene;
  if (scene) scene->m_alive.insert(this);
  for (auto& c : m_components) {
    c->OnAttach();
    // Serial 0 marks a script not yet registered, so attaching again does not register it twice.
    if (auto* s = ComponentCast<Script>(c.get()); s && scene && s->Serial() == 0)
      scene->Register(*s);
  }
  for (auto& ch : m_children) ch->AttachTo(scene);
}

void Node::SetActive(bool active) {
  if (m_active == active) return;
  m_active = active;
  RefreshActivity();
}

namespace {
// The lists of nodes whose activity changes, kept between calls so that places switching on
// and off while the day walks do not allocate. A hook may switch other nodes: one list a level.
struct ActivationLists {
  // Growing a deque at its end leaves references to its elements valid; a vector would move the
  // lists that outer levels still use.
  std::deque<std::vector<Node*>> lists;  // a deque keeps the outer levels' lists in place
  size_t depth = 0;
};
ActivationLists& Lists() {
  static ActivationLists lists;
  return lists;
}
// Takes the list for the current nesting depth and gives it back on destruction. The member l must
// be declared before list, because Take needs it during initialisation.
struct ActivationLevel {
  ActivationLists& l = Lists();
  std::vector<Node*>& list;
  ActivationLevel() : list(Take(l)) {}
  ~ActivationLevel() { --l.depth; }
  static std::vector<Node*>& Take(ActivationLists& l) {
    if (l.lists.size() <= l.depth) l.lists.emplace_back();
    std::vector<Node*>& v = l.lists[l.depth++];
    v.clear();
    return v;
  }
};
}  // namespace

// Recomputes "active in the hierarchy" for this subtree and runs the hooks of what changed.
void Node::RefreshActivity() {
  // A root has no parent to ask, so it counts as active exactly while its scene is live.
  bool parent_active = m_parent ? m_parent->m_active_in_hierarchy : (m_scene && m_scene->Live());
  bool now = m_active && parent_active && !m_destroyed;
  if (now == m_active_in_hierarchy) return;
  ActivationLevel level;
  std::vector<Node*>& changed = level.list;
  // Flags for the whole subtree change before any hook runs, so a hook never sees it half
  // switched.
  CollectActivation(now, changed);
  if (!m_scene || !m_scene->Live()) return;
  if (now)
    m_scene->Activate(changed);
  else
    m_scene->Deactivate(changed);
}

void Node::CollectActivation(bool becoming_active, std::vector<Node*>& out) {
  // A child switched off by its own flag stays off with everything below it when its parent turns
  // on. The check after it skips branches already in the wanted state.
  if (becoming_active && !m_active) return;
  if (m_active_in_hierarchy == becoming_active) return;
  m_active_in_hierarchy = becoming_active;
  out.push_back(this);
  for (auto& ch : m_children) ch->CollectActivation(becoming_active, out);
}

Vec3 Node::Position() const {
  // The parent's affine maps x and y only; z is a plain sum along the chain, untouched by scale or
  // rotation.
  Vec2 p = m_parent ? m_parent->WorldAffine().Apply({m_pos.x, m_pos.y}) : Vec2{m_pos.x, m_pos.y};
  return {p.x, p.y, WorldZ()};
}

void Node::SetPosition(Vec3 world) {
  if (!m_parent) {
    m_pos = world;
    return;
  }
  // The reverse of Position: the inverse parent affine undoes x and y, and the parent's depth is
  // subtracted.
  Vec2 local = m_parent->WorldAffine().Inverse().Apply({world.x, world.y});
  m_pos = {local.x, local.y, world.z - m_parent->WorldZ()};
}

Affine2 Node::LocalAffine() const {
  float sx = m_scale.x, sy = m_scale.y;
  // A half turn about X flips y, about Y flips x.
  auto flips = [](float deg) {
    // Whole turns and the sign drop out: -180 and 540 both give 180 and flip, while exactly 90 or
    // 270 does not.
    float m = std::fmod(std::fabs(deg), 360.0f);
    return m > 90.0f && m < 270.0f;
  };
  if (flips(m_euler.x)) sy = -sy;
  if (flips(m_euler.y)) sx = -sx;
  // The rightmost factor applies first: scale, then turn about z, then move.
  return Affine2::Translate(m_pos.x, m_pos.y) * Affine2::Rotate(m_euler.z) * Affine2::Scale(sx, sy);
}

Affine2 Node::WorldAffine() const {
  return m_parent ? m_parent->WorldAffine() * LocalAffine() : LocalAffine();
}

float Node::WorldZ() const {
  return m_parent ? m_parent->WorldZ() + m_pos.z : m_pos.z;
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->m_node = this;
  m_components.push_back(std::move(component));
  // The node pointer is set before the hook, so OnAttach can use GetNode.
  if (m_scene) raw->OnAttach();
  if (auto* s = ComponentCast<Script>(raw); s && m_scene) m_scene->Register(*s);
  if (m_active_in_hierarchy && m_scene && m_scene->Live()) {
    // Added to a live, active node: it is created and activated at once.
    m_scene->Activate({this});
  }
  return raw;
}

void Node::Walk(const std::function<void(Node&)>& fn) {
  fn(*this);
  // An index, not an iterator, because fn may add children and make the vector reallocate;
  // children added to the end are visited too.
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Walk(fn);
}

void Node::SendMessage(std::string_view name, const Arg& arg) {
  if (!m_active_in_hierarchy) return;
  // Collected first, because a handler may add components and upset a loop over the list itself.
  std::vector<Script*> scripts;
  for (auto& c : m_components)
    if (auto* s = ComponentCast<Script>(c.get())) scripts.push_back(s);
  ArgType type = TypeOf(arg);
  for (Script* s : scripts) {
    auto [lo, hi] = s->Class().messages.equal_range(name);
    if (lo == hi) continue;
    const MessageDesc* exact = nullptr;
    const MessageDesc* plain = nullptr;
    for (auto it = lo; it != hi; ++it) {
      // A handler for the sent type beats one without an argument. An int sent to handlers for
      // none and string calls the one for none; with only the string handler it is logged and
      // skipped.
      if (it->second.type == type) exact = &it->second;
      if (it->second.type == ArgType::None) plain = &it->second;
    }
    const MessageDesc* pick = exact ? exact : plain;
    if (!pick) {
      Log::Write("[message] " + std::string(name) + " on " + Path() + " (" + s->Class().name +
                 ") does not take " + ArgTypeName(type));
      continue;
    }
    pick->call(*s, arg);
    if (!m_active_in_hierarchy) return;  // the handler switched the node off
  }
}

bool TreeOrderLess(const Node* a, const Node* b) {
  if (a == b) return false;
  std::vector<const Node*> ca, cb;
  for (const Node* n = a; n; n = n->Parent()) ca.push_back(n);
  for (const Node* n = b; n; n = n->Parent()) cb.push_back(n);
  // Walk down from the common root until the chains part.
  auto ia = ca.rbegin(), ib = cb.rbegin();
  while (ia != ca.rend() && ib != cb.rend() && *ia == *ib) ++ia, ++ib;
  if (ia == ca.rend()) return true;   // a is an ancestor of b
  if (ib == cb.rend()) return false;  // b is an ancestor of a
  // The first differing nodes are siblings, so their places decide: below child 1 comes before
  // child 2. Nodes of separate trees compare 0 with 0 and give false both ways.
  return (*ia)->SiblingIndex() < (*ib)->SiblingIndex();
}

// Wording for the log line in SendMessage; a value outside the enumerators falls through to "?".
const char* ArgTypeName(ArgType t) {
  switch (t) {
    case ArgType::None:
      return "no argument";
    case ArgType::Bool:
      return "a bool";
    case ArgType::Int:
      return "an int";
    case ArgType::Float:
      return "a float";
    case ArgType::String:
      return "a string";
    case ArgType::StringList:
      return "a string list";
    case ArgType::Vector:
      return "a vector";
    case ArgType::Colour:
      return "a colour";
    case ArgType::Object:
      return "an object";
  }
  return "?";
}

}  // namespace eng
