/*
 * Remembers each new key before reading the setting; an empty first key stays silent.
 */
#include "core/browse/poster_sound_gate.h"

namespace velmora {

bool PosterSoundGate::shouldPlay(std::string_view key, std::optional<bool> enabled) {
  if (key == lastKey_) return false;
  lastKey_.assign(key);
  return enabled.value_or(true);
}

}  // namespace velmora
