#pragma once

#include <memory>

#include "app/browse/sound_sink.h"
#include "core/platform/user_defaults.h"

namespace velmora::testing {

// The screens' poster sound counts its plays here instead of making a sound.
inline int& posterSoundPlays() {
  static int plays = 0;
  return plays;
}

class CountingSoundSink final : public SoundSink {
 public:
  void restart() override { ++posterSoundPlays(); }
};

// The defaults the screens' poster sound reads its setting from.
inline std::shared_ptr<MemoryUserDefaults> posterSoundDefaults() {
  static auto defaults = std::make_shared<MemoryUserDefaults>();
  return defaults;
}

}  // namespace velmora::testing
