// The running game: owns the single instance of every manager, so that each playthrough's
// process, and each test, starts from a fresh world.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace game {

class World {
 public:
  // A world made while another exists takes over until it is destroyed (tests nest them).
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The innermost live world; a default one is made on first use when none was constructed.
  static World& Current();

  // The instance of T, created on first call (a manager's CreateInstance).
  template <class T, class... A>
  T& Create(A&&... args) {
    if (T* t = Find<T>()) return *t;
    auto holder = std::make_unique<Holder<T>>(std::forward<A>(args)...);
    T& ref = holder->value;
    m_objects.push_back({std::type_index(typeid(T)), std::move(holder)});
    return ref;
  }
  // The instance of T, or null before it was created (a manager's Instance).
  template <class T>
  T* Find() const {
    for (auto& [type, holder] : m_objects)
      if (type == std::type_index(typeid(T))) return &static_cast<Holder<T>*>(holder.get())->value;
    return nullptr;
  }
  // Destroys every instance, newest first, then runs the end hooks (newest first): state a
  // subsystem keeps outside its instances is put back for the next world.
  void Clear();
  void AtEnd(std::function<void()> hook) { m_at_end.push_back(std::move(hook)); }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Holder : Base {
    template <class... A>
    explicit Holder(A&&... args) : value(std::forward<A>(args)...) {}
    T value;
  };
  std::vector<std::pair<std::type_index, std::unique_ptr<Base>>> m_objects;
  std::vector<std::function<void()>> m_at_end;
  World* m_previous = nullptr;
};

// Gives a manager the game's two entry points: CreateInstance and Instance.
template <class T>
class Single {
 public:
  static T& CreateInstance() { return World::Current().Create<T>(); }
  static T* Instance() { return World::Current().Find<T>(); }
};

}  // namespace game
