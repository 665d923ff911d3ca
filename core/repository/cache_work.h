#pragma once

#include <filesystem>

// The repository's cache work on workers (entry writes, the memo pass that writes the memo),
// counted by cache directory from the moment it is handed over until it has ended, so that a
// repository that goes can wait for what it started in its directory: nothing lands there
// once the repository is gone.
namespace velmora::cache_work {

// Held by a worker's job for as long as it may touch `root`; moves, never copies.
class Ticket {
 public:
  explicit Ticket(std::filesystem::path root);
  Ticket(Ticket&& other) noexcept;
  Ticket& operator=(Ticket&&) = delete;
  Ticket(const Ticket&) = delete;
  ~Ticket();

 private:
  std::filesystem::path root_;
  bool held_ = true;
};

// Returns once no ticket of `root` is held.
void waitFor(const std::filesystem::path& root);

}  // namespace velmora::cache_work
