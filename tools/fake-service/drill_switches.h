#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <atomic>
#include <memory>

namespace velmora::fake {

class PanelModel;
class StreamServer;

/// The failure drills' switches of the demo service, off until a drill turns them on: one
/// command a line on standard input, each acknowledged with "drill=COMMAND" on standard
/// output ("drill-refused=COMMAND" when it is not understood). The program reads them only
/// when started with "--drill-switches"; the demo run never does.
///   film-stream served | not-found | stall PERCENT   how the demo film's stream answers
///   artwork-delay MS                                 each artwork reply waits MS first
///   panel-delay MS                                   each player-API reply waits MS first
class DrillSwitches : public QObject {
 public:
  /// `artworkDelay`: the milliseconds the artwork responder waits (read on its thread).
  DrillSwitches(StreamServer& streams, PanelModel& panel, QString mediaDirectory,
                std::shared_ptr<std::atomic<int>> artworkDelay);

  /// Reads commands from `descriptor` until it ends.
  void listen(int descriptor);
  /// Applies one command line; false when it is not understood.
  bool apply(const QByteArray& command);

 private:
  bool setFilmStream(const QList<QByteArray>& words);
  void readCommands();

  StreamServer& streams_;
  PanelModel& panel_;
  QString mediaDirectory_;
  std::shared_ptr<std::atomic<int>> artworkDelay_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QByteArray pending_;
};

}  // namespace velmora::fake
