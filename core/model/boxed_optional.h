#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace velmora {

// An optional value kept on the heap: the size of one pointer while absent, for members that
// are rarely present in values held by the ten thousand (the film merge's lists of a catalogue
// item). It reads and writes like std::optional<T>: tests, dereference, assignment of a T, of
// std::nullopt or of a std::optional<T>, reset, emplace, value_or and comparison. Copies are deep.
template <typename T>
class BoxedOptional {
 public:
  using value_type = T;

  BoxedOptional() noexcept = default;
  BoxedOptional(std::nullopt_t) noexcept {}
  BoxedOptional(const T& value) : value_(std::make_unique<T>(value)) {}
  BoxedOptional(T&& value) : value_(std::make_unique<T>(std::move(value))) {}
  BoxedOptional(const std::optional<T>& value) {
    if (value) value_ = std::make_unique<T>(*value);
  }
  BoxedOptional(std::optional<T>&& value) {
    if (value) value_ = std::make_unique<T>(std::move(*value));
  }
  BoxedOptional(const BoxedOptional& other)
      : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  BoxedOptional(BoxedOptional&&) noexcept = default;
  ~BoxedOptional() = default;

  BoxedOptional& operator=(const BoxedOptional& other) {
    if (this != &other) assignFrom(other.value_.get());
    return *this;
  }
  BoxedOptional& operator=(BoxedOptional&&) noexcept = default;
  BoxedOptional& operator=(std::nullopt_t) noexcept {
    reset();
    return *this;
  }
  BoxedOptional& operator=(const T& value) {
    assignFrom(&value);
    return *this;
  }
  BoxedOptional& operator=(T&& value) {
    if (value_) {
      *value_ = std::move(value);
    } else {
      value_ = std::make_unique<T>(std::move(value));
    }
    return *this;
  }
  BoxedOptional& operator=(std::optional<T> value) {
    if (value) return *this = std::move(*value);
    reset();
    return *this;
  }

  bool has_value() const noexcept { return value_ != nullptr; }
  explicit operator bool() const noexcept { return has_value(); }

  T& operator*() & noexcept { return *value_; }
  const T& operator*() const& noexcept { return *value_; }
  T&& operator*() && noexcept { return std::move(*value_); }
  T* operator->() noexcept { return value_.get(); }
  const T* operator->() const noexcept { return value_.get(); }

  T& value() & { return *checked(); }
  const T& value() const& { return *checked(); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return value_ ? *value_ : static_cast<T>(std::forward<U>(fallback));
  }

  template <typename... Args>
  T& emplace(Args&&... args) {
    value_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *value_;
  }

  void reset() noexcept { value_.reset(); }

  // A copy in the standard form, for code that keeps or passes one.
  operator std::optional<T>() const {
    if (!value_) return std::nullopt;
    return *value_;
  }

  // As std::optional: absent equals absent, a present value compares by T's ==.
  friend bool operator==(const BoxedOptional& a, const BoxedOptional& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
  }
  friend bool operator==(const BoxedOptional& a, std::nullopt_t) noexcept { return !a; }
  friend bool operator==(const BoxedOptional& a, const std::optional<T>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
  }
  friend bool operator==(const BoxedOptional& a, const T& b) { return a && *a == b; }

 private:
  T* checked() const {
    if (!value_) throw std::bad_optional_access();
    return value_.get();
  }

  void assignFrom(const T* value) {
    if (!value) {
      reset();
    } else if (value_) {
      *value_ = *value;
    } else {
      value_ = std::make_unique<T>(*value);
    }
  }

  std::unique_ptr<T> value_;
};

}  // namespace velmora
