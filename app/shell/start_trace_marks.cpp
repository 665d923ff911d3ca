/*
 * Passes QML's marks to the start trace; with tracing off, the text is not even converted.
 */
#include "app/shell/start_trace_marks.h"

#include "core/async/start_trace.h"

namespace velmora {

bool StartTraceMarks::enabled() const {
  return start_trace::enabled();
}

void StartTraceMarks::mark(const QString& what) const {
  if (start_trace::enabled()) start_trace::mark(what.toStdString());
}

}  // namespace velmora
