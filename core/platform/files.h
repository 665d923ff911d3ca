#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/date.h"

namespace velmora {

// Creates `path` and any missing parents; every directory created here gets mode 0700 and
// existing ones are left as they are. True when `path` is a directory afterwards. A final
// component that is a symbolic link (even to a directory) or anything but a directory is
// refused; links among the parents are followed.
bool ensurePrivateDirectory(const std::filesystem::path& path);

// Replaces `path` with `bytes` atomically: a temporary file in the same directory, mode 0600,
// written, flushed to disk, then renamed over `path`. A reader sees the old file or the new
// one, whole. A symbolic link at `path` is replaced, never written through. On failure the
// old file stays and the temporary file is gone. The directory must exist.
// `unsynced` skips the flushes to disk: still all-or-nothing for readers, but after a power
// loss the file may be missing or short. Only for caches whose entries check themselves.
enum class WriteDurability { synced, unsynced };
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         WriteDurability durability = WriteDurability::synced);

// Writes every byte to the open file `fd`, going on after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes);

// The whole content of the regular file at `path`, or nothing when the final component is a
// symbolic link, the item is not a regular file, its size exceeds `maxBytes` (checked before
// reading and again on the bytes read), or anything fails. FIFOs and devices are never
// opened for blocking reads.
// Spare capacity that readFileNoFollow leaves after the bytes it returns.
inline constexpr std::size_t kReadSpareCapacity = 64;

std::optional<std::string> readFileNoFollow(const std::filesystem::path& path,
                                            std::size_t maxBytes);

// The same read into `into`, which has room for `maxBytes` bytes: how many bytes the file
// held, or nothing on the same refusals. For callers that keep one buffer for many reads.
std::optional<std::size_t> readFileNoFollowInto(const std::filesystem::path& path, char* into,
                                                std::size_t maxBytes);

// One entry of a directory listing, described by the entry itself: a symbolic link is
// reported as not a regular file, whatever it points to.
struct DirectoryEntry {
  std::string name;  // the file name, without the directory
  bool isRegularFile = false;
  std::int64_t size = 0;
  std::int64_t modificationTimeNanoseconds = 0;  // since 1970-01-01 UTC

  Date modificationDate() const {
    return dateFromUnixSeconds(static_cast<double>(modificationTimeNanoseconds) / 1e9);
  }
  friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

// The entries of `path` one level deep, hidden ones included ("." and ".." excluded), in the
// order the system lists them. Entries whose facts cannot be read (removed meanwhile) are left
// out. Nothing when the directory cannot be opened.
std::optional<std::vector<DirectoryEntry>> listDirectory(const std::filesystem::path& path);

// What tells one version of a regular file from another: replacing the file (an atomic write
// renames a new inode into place) or writing into it changes at least one of these.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modificationTimeNanoseconds = 0;
  std::int64_t changeTimeNanoseconds = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file at `path`; nothing for a link, another kind of item or a
// missing one.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

// Removes the file (or link) at `path`, never a directory. True when nothing is there
// afterwards, including when there was nothing to begin with.
bool removeFile(const std::filesystem::path& path);

// The user's cache, application-support and configuration directories with the application
// identifier appended (XDG: ~/.cache/<appID>, ~/.local/share/<appID>, ~/.config/<appID>, or
// wherever XDG_CACHE_HOME, XDG_DATA_HOME and XDG_CONFIG_HOME point). Not created here.
std::filesystem::path cachesDirectory();
std::filesystem::path applicationSupportDirectory();
std::filesystem::path configurationDirectory();

}  // namespace velmora
