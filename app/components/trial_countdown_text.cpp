/*
 * Turns a trial countdown into display text that renews itself once a second. The countdown's
 * setters change a copy and pass it to setCountdown, which drops an equal value and otherwise
 * signals and refreshes. The refresh derives text and ticking from one clock reading and starts or
 * stops the timer, whose timeout leads back to the refresh.
 */
#include "app/components/trial_countdown_text.h"

#include <string>

namespace velmora {

TrialCountdownText::TrialCountdownText(QObject* parent) : QObject(parent) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TrialCountdownText::refresh);
  refresh();
}

QString TrialCountdownText::status() const {
  return QString::fromUtf8(rawValue(countdown_.initialStatus));
}

void TrialCountdownText::setStatus(const QString& status) {
  const auto parsed = trialStatusFromRawValue(status.toStdString());
  TrialCountdown next = countdown_;
  // A raw value that does not parse counts as `none`, so shown() turns false instead of keeping
  // the old status.
  next.initialStatus = parsed.value_or(TrialCountdown::Status::none);
  setCountdown(next);
}

void TrialCountdownText::setRemainingAtAnchor(double seconds) {
  TrialCountdown next = countdown_;
  next.remainingAtAnchor = seconds;
  setCountdown(next);
}

void TrialCountdownText::setAnchor(double reading) {
  TrialCountdown next = countdown_;
  next.anchor = reading;
  setCountdown(next);
}

double TrialCountdownText::remaining() const {
  return double(countdown_.remainingSeconds(TrialMonotonicClock::now()));
}

void TrialCountdownText::setRemaining(double seconds) {
  TrialCountdown next = countdown_;
  next.remainingAtAnchor = seconds;
  // Seconds and anchor change together, so no listener sees one without the other: 90 written at
  // reading 1000 means 90 left at 1000.
  next.anchor = TrialMonotonicClock::now();
  setCountdown(next);
}

void TrialCountdownText::setCountdown(const TrialCountdown& countdown) {
  if (countdown == countdown_) return;
  countdown_ = countdown;
  Q_EMIT countdownChanged();
  refresh();
}

void TrialCountdownText::setRunning(bool running) {
  if (running == running_) return;
  running_ = running;
  Q_EMIT runningChanged();
  refresh();
}

void TrialCountdownText::refresh() {
  const double now = TrialMonotonicClock::now();
  const bool ticking = countdown_.status(now) == TrialCountdown::Status::active &&
                       countdown_.remainingSeconds(now) > 0;
  const QString text = QString::fromStdString(countdown_.text(now));
  // A second's timer only while something counts on screen.
  if (ticking && running_) {
    // Starting an active timer would begin its interval again, so a refresh between ticks leaves
    // it alone.
    if (!timer_.isActive()) timer_.start();
  } else {
    timer_.stop();
  }
  if (text == text_ && ticking == ticking_) return;
  text_ = text;
  ticking_ = ticking;
  Q_EMIT textChanged();
}

}  // namespace velmora
