#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>

#include "core/model/trial_countdown.h"

namespace velmora {

// The text of a trial countdown at the current reading of the trial clock. While `running` and
// the countdown is active with time left, it renews the text every second; once the time is up
// it turns into the fixed "expired" text and stops.
class TrialCountdownText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // TrialCountdown::Status as its raw value: "none", "pending", "active", "expired",
  // "unavailable".
  Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY countdownChanged)
  Q_PROPERTY(double remainingAtAnchor READ remainingAtAnchor WRITE setRemainingAtAnchor NOTIFY
                 countdownChanged)
  Q_PROPERTY(double anchor READ anchor WRITE setAnchor NOTIFY countdownChanged)
  // Seconds left now: writing it anchors the countdown at the current clock reading.
  Q_PROPERTY(double remaining READ remaining WRITE setRemaining NOTIFY textChanged)
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
  Q_PROPERTY(bool ticking READ ticking NOTIFY textChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY textChanged)

 public:
  explicit TrialCountdownText(QObject* parent = nullptr);

  QString status() const;
  void setStatus(const QString& status);
  double remainingAtAnchor() const { return countdown_.remainingAtAnchor; }
  void setRemainingAtAnchor(double seconds);
  double anchor() const { return countdown_.anchor; }
  void setAnchor(double reading);
  double remaining() const;
  void setRemaining(double seconds);
  bool running() const { return running_; }
  void setRunning(bool running);

  QString text() const { return text_; }
  // Active with time left at the last reading: the digits change every second.
  bool ticking() const { return ticking_; }
  // Anything to show: every status but `none`.
  bool shown() const { return countdown_.initialStatus != TrialCountdown::Status::none; }

  // The countdown as the account holds it.
  void setCountdown(const TrialCountdown& countdown);

 Q_SIGNALS:
  void countdownChanged();
  void runningChanged();
  void textChanged();

 private:
  void refresh();

  TrialCountdown countdown_;
  bool running_ = true;
  QString text_;
  bool ticking_ = false;
  QTimer timer_;
};

}  // namespace velmora
