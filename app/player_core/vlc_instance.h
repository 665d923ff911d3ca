#pragma once

#include <string>
#include <vector>

struct libvlc_instance_t;

namespace velmora {

// The process's one libvlc instance (loading the plugins is slow, so it is made once). Lives on
// the engine queue: only call `get()` there.
class VLCInstance {
 public:
  // The options every session is created with, besides the process-wide extras.
  static const std::vector<std::string>& playerOptions();

  // Options added to the instance, such as "--aout=dummy" in tests. Only before first use.
  static void setExtraOptions(std::vector<std::string> options);

  // Creates the instance on first use. Null when libvlc could not start (every load then
  // reports an engine error).
  static libvlc_instance_t* get();

  // Starts the instance on the engine queue now, so the first playback does not pay for it.
  static void warmUp();
};

}  // namespace velmora
