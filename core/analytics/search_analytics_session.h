#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/analytics/analytics_parameters.h"
#include "core/model/uuid.h"

namespace velmora {

// Gives each distinct search query one "search" event. The search sheet owns one session: it
// calls begin() on every change of the query and complete() when the results are shown, and
// emits "search" without an epoch when complete() returns parameters (the session compared
// the ticket's epoch itself). UI thread only.
class SearchAnalyticsSession {
 public:
  struct Ticket {
    UUID id;
    std::int64_t epoch = 0;
    std::int64_t length = 0;  // characters of the trimmed query, at most 500
    bool enabled = false;
    friend bool operator==(const Ticket&, const Ticket&) = default;
  };

  static constexpr std::int64_t kMaximumQueryLength = 500;
  static constexpr std::int64_t kMaximumResultCount = 100'000;

  // The ticket of the trimmed query: the current one when only blanks around it changed, a new
  // one for a different query, nothing for an empty one (which closes the open ticket).
  std::optional<Ticket> begin(std::string_view query, std::int64_t epoch, bool enabled);

  // "query_length" and "result_count" (at most 100000) the first time the current query's
  // results are shown under the same consent; nothing for an older ticket, a second call, a
  // negative count or a changed epoch or disabled analytics.
  std::optional<AnalyticsParameters> complete(const Ticket& ticket, std::int64_t resultCount,
                                              std::int64_t epoch, bool enabled);

  const std::string& query() const { return query_; }
  const std::optional<Ticket>& current() const { return current_; }
  bool completed() const { return completed_; }

 private:
  std::string query_;
  std::optional<Ticket> current_;
  bool completed_ = false;
};

}  // namespace velmora
