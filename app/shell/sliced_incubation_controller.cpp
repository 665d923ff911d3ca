/*
 * Turns pending incubation into a chain of posted events: a count above zero posts a slice, and
 * each slice posts the next while objects remain.
 */
#include "app/shell/sliced_incubation_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>

namespace velmora {
namespace {

const QEvent::Type kSlice = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

SlicedIncubationController::SlicedIncubationController(QQmlEngine& engine) : QObject(&engine) {
  engine.setIncubationController(this);
}

SlicedIncubationController::~SlicedIncubationController() {
  // An engine destroyed in the middle of a build would otherwise leave anyIncubating() true.
  if (busy_) --busyControllers_;
}

void SlicedIncubationController::incubatingObjectCountChanged(int count) {
  // Only a change between idle and busy moves the shared counter, so a count going from 3 to 2
  // leaves it alone.
  if ((count > 0) != busy_) {
    busy_ = count > 0;
    busyControllers_ += busy_ ? 1 : -1;
  }
  if (count > 0) postSlice();
}

void SlicedIncubationController::postSlice() {
  if (slicePosted_) return;
  slicePosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(kSlice));
}

void SlicedIncubationController::customEvent(QEvent* event) {
  if (event->type() != kSlice) return QObject::customEvent(event);
  // Cleared before incubating, so that a slice requested from here on is posted.
  slicePosted_ = false;
  if (engine() == nullptr) return;
  incubateFor(kSliceMs);
  if (incubatingObjectCount() > 0) postSlice();
}

}  // namespace velmora
