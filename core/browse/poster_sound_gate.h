#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// When the poster sound plays: once per new item in a row (moving back and forth over the same
// item stays silent) and only while the user's setting allows it. The key is remembered even
// when the setting keeps the sound silent, so switching it back on does not replay the item.
class PosterSoundGate {
 public:
  // `enabled` is the stored "posterSoundEnabled" value: absent, or not a Boolean, counts as on.
  bool shouldPlay(std::string_view key, std::optional<bool> enabled);

  const std::string& lastKey() const noexcept { return lastKey_; }

 private:
  std::string lastKey_;
};

}  // namespace velmora
