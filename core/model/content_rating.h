#pragma once

namespace velmora {

// A title's rating on a scale of 10.
struct ContentRating {
  double value = 0;
  bool isIMDb = false;  // taken from a field that names IMDb

  // Floating-point comparison on purpose: a NaN rating equals nothing, not even itself.
  friend bool operator==(const ContentRating& a, const ContentRating& b) noexcept {
    return a.value == b.value && a.isIMDb == b.isIMDb;
  }
};

}  // namespace velmora
