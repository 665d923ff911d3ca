#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

// An error that is one case of a small enumeration with a fixed user-facing text.
// `Traits` supplies `enum Case` and `description(Case)`; deriving from it makes the cases
// reachable as `VelmoraError::network`.
template <typename Traits>
class CaseError : public std::exception, public Traits {
 public:
  using Case = typename Traits::Case;

  constexpr CaseError(Case c) noexcept : case_(c) {}  // NOLINT: implicit from a case on purpose

  constexpr Case errorCase() const noexcept { return case_; }
  constexpr int position() const noexcept { return static_cast<int>(case_); }

  // The Turkish text the screens show; never empty.
  std::string_view errorDescription() const noexcept { return Traits::description(case_); }
  std::string message() const { return std::string(errorDescription()); }
  const char* what() const noexcept override { return Traits::description(case_).data(); }

  friend constexpr bool operator==(const CaseError& a, const CaseError& b) noexcept {
    return a.case_ == b.case_;
  }
  friend constexpr bool operator==(const CaseError& a, Case b) noexcept { return a.case_ == b; }

 private:
  Case case_;
};

}  // namespace velmora

template <typename Traits>
struct std::hash<velmora::CaseError<Traits>> {
  std::size_t operator()(const velmora::CaseError<Traits>& e) const noexcept {
    return std::hash<int>{}(e.position());
  }
};
