/*
 * Keeps the node tree and decides when the hooks of its scripts run. Activate registers a script
 * under a rising serial, calls Awake and OnEnable, and queues the serial; RunPendingStarts later
 * calls Start, and RunUpdates calls Update on started scripts. Work that outlasts a hook is kept
 * as serials and looked up again, so a script that is gone is skipped instead of dereferenced.
 * Destroy only queues a node, and RunDestroys takes it out of the tree.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/scene/script.h"

namespace eng {

Scene::Scene() : m_root(std::make_unique<Node>("")) {
  m_root->AttachTo(this);
}

Scene::~Scene() {
  // Routines hold pointers into scripts: end them before the tree goes.
  m_routines.Clear();
  // With the scene no longer live, Script::OnEnabledChanged returns early and runs no hooks during
  // teardown.
  m_live = false;
  m_scripts.clear();
  m_root.reset();
}

// Walks depth first, parents before children. An inactive node hides its whole subtree, and the
// root itself is not matched.
Node* Scene::Find(std::string_view name) {
  Node* found = nullptr;
  std::function<void(Node&)> visit = [&](Node& n) {
    if (found || !n.ActiveInHierarchy()) return;
    if (&n != m_root.get() && n.Name() == name) {
      found = &n;
      return;
    }
    for (int i = 0; i < n.ChildCount() && !found; ++i) visit(*n.Child(i));
  };
  visit(*m_root);
  return found;
}

Node* Scene::Resolve(std::string_view path) {
  if (!path.empty() && path[0] == '@') {
    std::string_view type = path.substr(1);
    Node* found = nullptr;
    std::function<void(Node&)> visit = [&](Node& n) {
      if (found || !n.ActiveInHierarchy()) return;
      for (auto& c : n.Components())
        if (auto* s = ComponentCast<Script>(c.get()); s && s->Class().name == type) {
          found = &n;
          return;
        }
      for (int i = 0; i < n.ChildCount() && !found; ++i) visit(*n.Child(i));
    };
    visit(*m_root);
    return found;
  }
  if (path.empty()) return nullptr;
  return m_root->FindPath(path);
}

void Scene::Begin() {
  if (m_live) return;
  m_live = true;
  m_root->RefreshActivity();
}

// Serial 0 means not yet registered. A script keeps its serial when its node is switched off and
// on, so iterating m_scripts, which is sorted by serial, gives the order of first activation.
void Scene::Register(Script& s) {
  if (s.m_serial != 0) return;
  s.m_serial = m_next_serial++;
  m_scripts[s.m_serial] = &s;
}

void Scene::Forget(Script& s) {
  // Routine entries hold a raw pointer to their owner, so they must be stopped before the script
  // is freed.
  m_routines.StopOwnedBy(&s);
  m_scripts.erase(s.m_serial);
}

void Scene::Activate(const std::vector<Node*>& nodes) {
  for (Node* n : nodes) {
    if (!Alive(n) || !n->ActiveInHierarchy()) continue;  // switched off again by an earlier hook
    // Index loop: a hook may add components to its own node.
    for (size_t i = 0; i < n->m_components.size(); ++i) {
      Component* c = n->m_components[i].get();
      if (c->m_live) continue;
      // Set before the hooks, so that a nested Activate on this node does not run them twice.
      c->m_live = true;
      if (auto* s = ComponentCast<Script>(c)) {
        Register(*s);
        if (!s->m_awoken) {
          s->m_awoken = true;
          s->Awake();
          // Awake switched the node off. The components after this one are still not live, so a
          // later activation reaches them.
          if (!n->ActiveInHierarchy()) break;
        }
        if (s->Enabled() && !s->m_on) {
          s->m_on = true;
          s->OnEnable();
          // A script disabled and enabled again before its Start is queued twice; the m_started
          // check in RunPendingStarts drops the second.
          if (!s->m_started) m_pending_start.push_back(s->m_serial);
          if (!n->ActiveInHierarchy()) break;
        }
      } else {
        c->OnNodeActivated();
      }
    }
  }
}

void Scene::Deactivate(const std::vector<Node*>& nodes) {
  for (Node* n : nodes) {
    if (!Alive(n) || n->ActiveInHierarchy()) continue;
    for (size_t i = 0; i < n->m_components.size(); ++i) {
      Component* c = n->m_components[i].get();
      if (!c->m_live) continue;
      c->m_live = false;
      if (auto* s = ComponentCast<Script>(c)) {
        // Routines end before OnDisable runs, and Start refuses an inactive node, so the hook
        // cannot begin new ones while the node stays off.
        m_routines.StopOwnedBy(s);
        if (s->m_on) {
          s->m_on = false;
          s->OnDisable();
        }
      } else {
        c->OnNodeDeactivated();
      }
    }
  }
}

void Scene::RunPendingStarts() {
  // Two lists swapped in turn keep their room: starting scripts does not allocate once warm.
  std::vector<uint64_t>& pending = m_pending_run;
  pending.clear();
  // A script enabled by a Start hook lands in the now empty m_pending_start and waits for the next
  // call, leaving the list being walked untouched.
  pending.swap(m_pending_start);
  for (uint64_t serial : pending) {
    auto it = m_scripts.find(serial);
    if (it == m_scripts.end()) continue;
    Script* s = it->second;
    if (s->m_started) continue;
    if (!s->m_on || !s->GetNode().ActiveInHierarchy()) {
      continue;  // queued again when it becomes active
    }
    s->m_started = true;
    s->Start();
  }
}

std::vector<Script*> Scene::ScriptsInOrder() const {
  std::vector<Script*> out;
  out.reserve(m_scripts.size());
  for (auto& [serial, s] : m_scripts) out.push_back(s);
  return out;
}

void Scene::RunUpdates() {
  // Serials are collected first because an Update may add or remove scripts. Those added meanwhile
  // wait for the next pass, and m_on is checked again in case an earlier Update switched a script
  // off.
  std::vector<uint64_t> serials;
  serials.reserve(m_scripts.size());
  for (auto& [serial, s] : m_scripts)
    if (s->m_on && s->m_started) serials.push_back(serial);
  for (uint64_t serial : serials) {
    auto it = m_scripts.find(serial);
    if (it == m_scripts.end()) continue;
    Script* s = it->second;
    if (s->m_on && s->m_started && s->GetNode().ActiveInHierarchy()) s->Update();
  }
}

void Scene::RunRoutines(double now, long frame) {
  m_routines.Tick(now, frame);
}

void Scene::Destroy(Node* node) {
  if (!node || node == m_root.get() || !Alive(node)) return;
  if (std::find(m_destroy_queue.begin(), m_destroy_queue.end(), node) == m_destroy_queue.end())
    m_destroy_queue.push_back(node);
}

void Scene::DestroyNow(Node* node) {
  // If a node and its child are both queued, freeing the node frees the child too. Alive looks up
  // the address without dereferencing it, so the stale pointer is dropped here.
  if (!Alive(node)) return;
  node->m_destroyed = true;
  node->RefreshActivity();
  // Forget every script and node of the subtree, then free it.
  std::vector<Node*> all;
  node->Walk([&](Node& n) { all.push_back(&n); });
  for (Node* n : all) {
    for (auto& c : n->m_components) {
      if (auto* s = ComponentCast<Script>(c.get())) Forget(*s);
      c->OnDetach();
    }
    m_alive.erase(n);
  }
  if (Node* parent = node->m_parent) {
    auto& v = parent->m_children;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == node; });
    // Erasing the unique_ptr frees the subtree, so this must come last, after the node pointers
    // have been used.
    if (it != v.end()) v.erase(it);
  }
}

void Scene::RunDestroys() {
  // Hooks run by DestroyNow may queue further nodes; the loop handles those in the same call.
  while (!m_destroy_queue.empty()) {
    std::vector<Node*> queue;
    queue.swap(m_destroy_queue);
    for (Node* n : queue) DestroyNow(n);
  }
}

void Scene::RunQuit() {
  for (Script* s : ScriptsInOrder())
    if (s->m_awoken) s->OnQuit();
}

Node* Scene::Instantiate(Node& source, Node* parent) {
  if (!parent) parent = m_root.get();
  // First the bare tree, so that references inside the source can be mapped to the copy.
  std::unordered_map<Node*, Node*> map;
  std::function<std::unique_ptr<Node>(Node&)> copy_tree = [&](Node& src) {
    auto n = std::make_unique<Node>(src.Name());
    n->m_active = src.m_active;
    n->m_pos = src.m_pos;
    n->m_scale = src.m_scale;
    n->m_euler = src.m_euler;
    map[&src] = n.get();
    for (auto& ch : src.m_children) {
      auto c = copy_tree(*ch);
      c->m_parent = n.get();
      n->m_children.push_back(std::move(c));
    }
    return n;
  };
  std::unique_ptr<Node> top = copy_tree(source);
  // A node outside the copied subtree, or null, is not in the map and comes back unchanged.
  Component::RemapFn remap = [&](Node* n) -> Node* {
    auto it = map.find(n);
    return it == map.end() ? n : it->second;
  };
  for (auto& [src, dst] : map)
    for (auto& c : src->m_components) {
      auto copy = c->Clone(remap);
      copy->m_node = dst;
      copy->m_enabled = c->m_enabled;
      copy->m_live = false;  // the copy hears its own activation
      dst->m_components.push_back(std::move(copy));
    }
  Node* raw = top.get();
  raw->m_parent = parent;
  parent->m_children.push_back(std::move(top));
  // Attached only when the nodes and components are complete, so hooks run by the activation see
  // the finished copy.
  raw->AttachTo(this);
  raw->RefreshActivity();
  return raw;
}

int Scene::LayerIndex(std::string_view name) const {
  for (size_t i = 0; i < m_layers.size(); ++i)
    if (m_layers[i] == name) return static_cast<int>(i);
  return -1;
}

// The function is stored, not called, so whatever it captures must stay valid until Unpublish.
// Publishing a key again replaces its function.
void Scene::Publish(std::string key, std::function<std::string()> json) {
  m_published[std::move(key)] = std::move(json);
}

void Scene::Unpublish(const std::string& key) {
  m_published.erase(key);
}

}  // namespace eng
