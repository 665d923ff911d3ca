/*
 * Follows one search query at a time. begin() replaces the open ticket when the trimmed query
 * changes, and complete() accepts only that ticket, once, so results arriving late for an earlier
 * query report nothing.
 */
#include "core/analytics/search_analytics_session.h"

#include <algorithm>

#include "core/text/unicode.h"

namespace velmora {

std::optional<SearchAnalyticsSession::Ticket> SearchAnalyticsSession::begin(std::string_view query,
                                                                            std::int64_t epoch,
                                                                            bool enabled) {
  const std::string_view trimmed = text::trimmed(query);
  // Typing that only adds blanks around the query does not start another search.
  if (text::canonicallyEqual(trimmed, query_)) return current_;
  query_ = std::string(trimmed);
  completed_ = false;
  if (trimmed.empty()) {
    current_.reset();
    return std::nullopt;
  }
  // A query of 800 characters is counted as 500.
  const auto length = static_cast<std::int64_t>(
      std::min<std::size_t>(text::graphemeCount(trimmed), kMaximumQueryLength));
  // The ticket keeps the epoch and the enabled flag of the search's start, for complete() to
  // compare with those at its end.
  current_ = Ticket{UUID::random(), epoch, length, enabled};
  return current_;
}

std::optional<AnalyticsParameters> SearchAnalyticsSession::complete(const Ticket& ticket,
                                                                    std::int64_t resultCount,
                                                                    std::int64_t epoch,
                                                                    bool enabled) {
  if (completed_) return std::nullopt;
  if (!current_ || current_->id != ticket.id) return std::nullopt;
  if (!enabled || !ticket.enabled) return std::nullopt;
  if (epoch != ticket.epoch || resultCount < 0) return std::nullopt;
  // Set only after the checks, so a refused call leaves the ticket open: a count of -1 followed by
  // 12 still reports 12.
  completed_ = true;
  return AnalyticsParameters{{"query_length", ticket.length},
                             {"result_count", std::min(resultCount, kMaximumResultCount)}};
}

}  // namespace velmora
