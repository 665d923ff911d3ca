#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// One audio or subtitle track as the player's panels list it.
struct PlayerTrack {
  std::int32_t id = -1;  // the engine's id; negative: the engine's "no track" entry
  std::string title;

  friend bool operator==(const PlayerTrack&, const PlayerTrack&) = default;
};

}  // namespace velmora
