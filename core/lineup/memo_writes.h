#pragma once

#include <filesystem>
#include <functional>

// Memo writes handed to a pool thread, so that a pass publishes its line-up before its memo is
// on disk. Writes run one at a time in the order handed over; a pass that reads a memo file
// first waits for the writes of that file, so a process always reads what it wrote. The pool
// is Qt's global one, which the application object waits for when it goes.
namespace velmora::LiveLineup::detail {

void startMemoWrite(std::filesystem::path path, std::function<void()> write);

// Returns once no write of `path` is queued or running.
void waitForMemoWrites(const std::filesystem::path& path);

}  // namespace velmora::LiveLineup::detail
