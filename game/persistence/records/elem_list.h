// A list of shared record elements: the live record and the managers hold the same elements,
// while a copy of the list (a slot's cached record) gets elements of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Save {

template <class T>
class ElemList {
 public:
  ElemList() = default;
  ElemList(const ElemList& other) {
    m_items.reserve(other.m_items.size());
    for (const auto& e : other.m_items) m_items.push_back(std::make_shared<T>(*e));
  }
  ElemList& operator=(const ElemList& other) {
    if (this != &other) {
      ElemList copy(other);
      m_items.swap(copy.m_items);
    }
    return *this;
  }
  ElemList(ElemList&&) noexcept = default;
  ElemList& operator=(ElemList&&) noexcept = default;

  // Appends an element that others keep too (a null one is ignored).
  void Add(std::shared_ptr<T> elem) {
    if (elem) m_items.push_back(std::move(elem));
  }
  // Appends a new element of its own.
  T& Add(T value) {
    m_items.push_back(std::make_shared<T>(std::move(value)));
    return *m_items.back();
  }

  size_t size() const { return m_items.size(); }
  bool empty() const { return m_items.empty(); }
  void clear() { m_items.clear(); }
  T& operator[](size_t i) { return *m_items[i]; }
  const T& operator[](size_t i) const { return *m_items[i]; }
  const std::shared_ptr<T>& Shared(size_t i) const { return m_items[i]; }

  // Iterates the shared pointers (never null).
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

  // Equal when the elements are equal in value, in order.
  bool operator==(const ElemList& other) const {
    if (m_items.size() != other.m_items.size()) return false;
    for (size_t i = 0; i < m_items.size(); ++i)
      if (!(*m_items[i] == *other.m_items[i])) return false;
    return true;
  }

 private:
  std::vector<std::shared_ptr<T>> m_items;
};

}  // namespace Save
