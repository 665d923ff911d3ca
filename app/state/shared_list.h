#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {

// A list built once and then only read, shared by pointer: the store's maps, its list models
// and worker threads hold the same elements. Reads like a const std::vector.
template <class T>
class SharedList {
 public:
  SharedList() = default;
  SharedList(std::vector<T> list)  // NOLINT(google-explicit-constructor): a list is a list
      : list_(std::make_shared<const std::vector<T>>(std::move(list))) {}
  explicit SharedList(std::shared_ptr<const std::vector<T>> list) : list_(std::move(list)) {}

  const std::vector<T>& get() const noexcept { return list_ ? *list_ : empty_(); }
  operator const std::vector<T>&() const noexcept { return get(); }  // NOLINT
  // Null for an empty list that was never given one.
  const std::shared_ptr<const std::vector<T>>& shared() const noexcept { return list_; }

  auto begin() const noexcept { return get().begin(); }
  auto end() const noexcept { return get().end(); }
  std::size_t size() const noexcept { return get().size(); }
  bool empty() const noexcept { return get().empty(); }
  const T& operator[](std::size_t i) const { return get()[i]; }
  const T& front() const { return get().front(); }

  friend bool operator==(const SharedList& a, const SharedList& b) { return a.get() == b.get(); }
  friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.get() == b; }

 private:
  static const std::vector<T>& empty_() noexcept {
    static const std::vector<T> none;
    return none;
  }
  std::shared_ptr<const std::vector<T>> list_;
};

}  // namespace velmora
