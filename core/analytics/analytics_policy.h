#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/analytics/analytics_parameters.h"

namespace velmora {

// The one gate every usage-analytics event passes: consent (an epoch and an enabled flag),
// the allow-list of event names and a rule per parameter. Whatever fails a rule vanishes
// without a trace; the sink sees only admitted events with their kept parameters. Free texts
// such as titles pass only through catalogLabel(), which refuses anything that looks like a
// link, an address, an encoded value, a credential or a code. Used on the UI thread only.
class AnalyticsPolicy {
 public:
  using Sink = std::function<void(std::string_view name, const AnalyticsParameters& parameters)>;

  // The current consent version; a choice made for any other version disables analytics.
  static constexpr int version = 1;

  // Epoch 0; enabled exactly when `configured`.
  AnalyticsPolicy(bool configured, Sink sink);

  // Records a consent decision: opens a new epoch (so everything stamped earlier is refused)
  // and enables events when accepted, configured and made for the current version.
  void choice(bool accepted, int version);

  // Passes the event to the sink when enabled, when `epoch` (nothing: the current one) is the
  // current epoch and the name is allowed, with only the parameters that keep their rule.
  // Numbers that pass are stored as whole numbers (12.7 becomes 12).
  void event(std::string_view name, const AnalyticsParameters& parameters,
             std::optional<std::int64_t> epoch = std::nullopt);

  // The trimmed title cut to `maximum` user-perceived characters, or nothing when it is too
  // long (over 4096 bytes), blank, holds control or format characters or line separators, or
  // looks like a link, an e-mail address, a percent-encoded byte, a credential assignment or
  // a stand-alone 16-character upper-case code, or holds a bare token (a stand-alone run of 24
  // or more base64 or hex characters mixing letters and digits).
  static std::optional<std::string> catalogLabel(std::string_view text, std::size_t maximum);

  std::int64_t epoch() const { return epoch_; }
  bool enabled() const { return enabled_; }
  bool configured() const { return configured_; }

  // The allow-lists, in their fixed order.
  static std::span<const std::string_view> eventNames();
  static std::span<const std::string_view> screenNames();

 private:
  std::int64_t epoch_ = 0;
  bool enabled_;
  const bool configured_;
  Sink sink_;
};

}  // namespace velmora
