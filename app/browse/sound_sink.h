#pragma once

namespace velmora {

// Where a short interface sound goes: restart() stops it if it is still playing and plays it
// again from its beginning. The real one is an EffectSoundSink; tests count the calls.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  virtual void restart() = 0;
};

}  // namespace velmora
