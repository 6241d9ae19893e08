// The one scene: its tree, the lifecycle calls of its scripts, its routines and deferred destroys.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/routine.h"

namespace eng {

class Script;

class Scene {
 public:
  Scene();
  ~Scene();

  // Tree
  Node& Root() { return *m_root; }
  // The first active node of that name anywhere, in tree order.
  Node* Find(std::string_view name);
  // "@s_name" (first active node carrying that script) or a path of names and child indices.
  Node* Resolve(std::string_view path);

  // A deep copy of `source` under `parent` (last child); references inside the copied subtree
  // point at the copy. Scripts of the copy are created at once when the copy is active.
  Node* Instantiate(Node& source, Node* parent);
  // Destroys the node at the end of the frame.
  void Destroy(Node* node);

  // Lifecycle: makes the loaded tree live (created / becomes active for the active nodes).
  void Begin();
  bool Live() const { return m_live; }

  // Frame steps, in the engine's order.
  void RunPendingStarts();
  void RunUpdates();
  void RunRoutines(double now, long frame);
  void RunDestroys();
  void RunQuit();

  RoutineScheduler& Routines() { return m_routines; }
  // False once a node has been destroyed (for holders of plain node pointers).
  bool Alive(const Node* node) const { return m_alive.count(node) != 0; }

  // Scripts alive, in creation order (for the each-frame pass and tools).
  std::vector<Script*> ScriptsInOrder() const;

  // Sorting layers in draw order; unknown names are -1.
  void SetLayers(std::vector<std::string> layers) { m_layers = std::move(layers); }
  const std::vector<std::string>& Layers() const { return m_layers; }
  int LayerIndex(std::string_view name) const;

  // State that subsystems publish for dumps: key -> a function returning a JSON text.
  void Publish(std::string key, std::function<std::string()> json);
  void Unpublish(const std::string& key);
  const std::map<std::string, std::function<std::string()>>& Published() const {
    return m_published;
  }

 private:
  friend class Node;
  friend class Script;
  void Activate(const std::vector<Node*>& nodes);
  void Deactivate(const std::vector<Node*>& nodes);
  void Register(Script& s);
  void Forget(Script& s);
  void DestroyNow(Node* node);

  std::unique_ptr<Node> m_root;
  std::unordered_set<const Node*> m_alive;
  bool m_live = false;
  uint64_t m_next_serial = 1;
  std::map<uint64_t, Script*> m_scripts;
  std::vector<uint64_t> m_pending_start;
  std::vector<uint64_t> m_pending_run;
  std::vector<Node*> m_destroy_queue;
  RoutineScheduler m_routines;
  std::map<std::string, std::function<std::string()>> m_published;
  std::vector<std::string> m_layers{"default"};
};

}  // namespace eng
