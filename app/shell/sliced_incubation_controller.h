#pragma once

#include <QObject>
#include <QQmlIncubationController>

class QQmlEngine;

namespace velmora {

// Incubates the engine's asynchronous builds (the navigation shell's Loader, the views' buffer
// delegates) in short slices, one per event-loop pass: a slice re-posts the next at the back of
// the queue, so that what was posted meanwhile (a catalogue's answer, a worker's hand-over, a
// frame's request) runs between two slices, and the build takes little longer than it would
// in one go. A slice about a third of a 60 Hz frame, as the window's own controller takes, so
// that a view's buffered delegates built while it scrolls delay no frame by more than that.
// Lives as the engine's child, which makes it the engine's controller.
class SlicedIncubationController final : public QObject, public QQmlIncubationController {
 public:
  static constexpr int kSliceMs = 5;

  explicit SlicedIncubationController(QQmlEngine& engine);
  ~SlicedIncubationController() override;

  // Whether an engine of the process has a build under way (for harnesses that wait until
  // the screens are whole). Main thread.
  static bool anyIncubating() { return busyControllers_ > 0; }

 protected:
  void incubatingObjectCountChanged(int count) override;
  void customEvent(QEvent* event) override;

 private:
  void postSlice();

  bool slicePosted_ = false;
  bool busy_ = false;
  static inline int busyControllers_ = 0;
};

}  // namespace velmora
