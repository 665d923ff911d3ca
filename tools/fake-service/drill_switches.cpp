/*
 * Turns text lines from a descriptor into changes to the running stream server, panel and artwork
 * delay. The notifier calls readCommands whenever input arrives; it collects bytes in pending_,
 * cuts out whole lines and prints what apply made of each.
 */
#include "tools/fake-service/drill_switches.h"

#include "tools/fake-service/demo_streams.h"
#include "tools/fake-service/panel_model.h"
#include "tools/stream-server/stream_server.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace velmora::fake {

namespace {

// The demo film's path on the stream server (see mountDemoStreams).
const QString kFilmPath = QStringLiteral("/film.mp4");

std::optional<int> number(const QByteArray& word, int upTo) {
  bool ok = false;
  const int value = word.toInt(&ok);
  if (!ok || value < 0 || value > upTo) return std::nullopt;
  return value;
}

}  // namespace

// The stream server and the panel are held by reference and must outlive this object. The delay is
// shared with the artwork responder, hence the atomic.
DrillSwitches::DrillSwitches(StreamServer& streams, PanelModel& panel, QString mediaDirectory,
                             std::shared_ptr<std::atomic<int>> artworkDelay)
    : streams_(streams),
      panel_(panel),
      mediaDirectory_(std::move(mediaDirectory)),
      artworkDelay_(std::move(artworkDelay)) {}

void DrillSwitches::listen(int descriptor) {
  notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readCommands(); });
}

void DrillSwitches::readCommands() {
  char buffer[512];
  // One read per notification: a second could block the event loop when no more input is waiting.
  const ssize_t count = ::read(int(notifier_->socket()), buffer, sizeof buffer);
  if (count <= 0) {
    notifier_->setEnabled(false);  // the drill closed its end: no more commands
    return;
  }
  // A read may end in the middle of a line. "artwork-del" stays here until "ay 500\n" completes
  // it.
  pending_.append(buffer, qsizetype(count));
  for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
    const QByteArray command = pending_.left(end).trimmed();
    pending_.remove(0, end + 1);
    if (command.isEmpty()) continue;
    // Printed after apply returns, and flushed because piped output is buffered; a drill waiting
    // for the line would otherwise hang.
    std::printf("%s=%s\n", apply(command) ? "drill" : "drill-refused", command.constData());
    std::fflush(stdout);
  }
}

bool DrillSwitches::apply(const QByteArray& command) {
  const QList<QByteArray> words = command.simplified().split(' ');
  if (words.size() >= 2 && words[0] == "film-stream") return setFilmStream(words);
  if (words.size() != 2) return false;
  // Both delays accept 0 to 600000 ms, ten minutes at most; 0 switches the delay off.
  const std::optional<int> ms = number(words[1], 600000);
  if (!ms) return false;
  if (words[0] == "artwork-delay") {
    *artworkDelay_ = *ms;
    return true;
  }
  if (words[0] == "panel-delay") {
    panel_.setReplyDelay(QString(), std::chrono::milliseconds(*ms));
    return true;
  }
  return false;
}

bool DrillSwitches::setFilmStream(const QList<QByteArray>& words) {
  // Starts from a fresh route each time, so an earlier stall or not-found does not carry over.
  StreamRoute route = StreamRoute::ofFile(mediaDirectory_ + u'/' + kDemoFilmClip);
  if (route.body.isEmpty()) return false;
  if (words.size() == 2 && words[1] == "served") {
    // as mounted
  } else if (words.size() == 2 && words[1] == "not-found") {
    route.mode = StreamRoute::Mode::notFound;
  } else if (words.size() == 3 && words[1] == "stall") {
    // Every connection goes silent, open, after that share of the clip.
    const std::optional<int> percent = number(words[2], 100);
    if (!percent) return false;
    // Multiplying first keeps the share exact in whole numbers: 40 percent of 1000000 bytes holds
    // after 400000.
    route.holdAfter = route.body.size() * *percent / 100;
  } else {
    return false;
  }
  // Reached only by a fully understood command; a refused one leaves the current route in place.
  streams_.setRoute(kFilmPath, std::move(route));
  return true;
}

}  // namespace velmora::fake
