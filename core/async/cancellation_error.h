#pragma once

#include <exception>
#include <stop_token>

namespace velmora {

// Thrown when an operation ends because its std::stop_token was requested. Deliberately not a
// VelmoraError: it is not a failure the user should hear about, and screens never show it.
class CancellationError : public std::exception {
 public:
  const char* what() const noexcept override;
};

// Cancellable operations take a std::stop_token as their last parameter and call this at the
// points where stopping is safe.
void throwIfCancelled(const std::stop_token& token);

// Whether a captured failure is a cancellation (which callers end silently on).
bool isCancellation(const std::exception_ptr& error) noexcept;

}  // namespace velmora
