#pragma once

namespace velmora {

// Stores `value` in `field` and answers whether that changed it, so a property setter can emit
// its signal and redo its work only on a real change.
template <typename T>
bool assignChanged(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace velmora
