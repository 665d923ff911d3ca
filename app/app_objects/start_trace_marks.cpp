/*
 * Passes marks from QML to the start trace while it is enabled.
 */
#include "app/app_objects/start_trace_marks.h"

#include "core/async/start_trace.h"

namespace velmora {

bool StartTraceMarks::enabled() const {
  return start_trace::enabled();
}

void StartTraceMarks::mark(const QString& what) const {
  if (start_trace::enabled()) start_trace::mark(what.toStdString());
}

void StartTraceMark::classBegin() {
  if (start_trace::enabled()) createdMs_ = start_trace::sinceOriginMs();
}

void StartTraceMark::setWhat(const QString& what) {
  what_ = what;
  // Still -1 if the trace was off in classBegin(). Otherwise the mark carries the creation time,
  // not the time of this call.
  if (createdMs_ >= 0) start_trace::markAt(createdMs_, "built up to: " + what.toStdString());
}

}  // namespace velmora
