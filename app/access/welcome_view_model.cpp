/*
 * Computes the welcome screen's sizes from the window and sends the user's offer choice to the
 * store. Each width or height change recalculates the whole layout before sizeChanged is emitted,
 * so QML reads one consistent set. A choice sets submitting_, runs as a detached coroutine and
 * clears the flag when the answer arrives.
 */
#include "app/access/welcome_view_model.h"

#include <algorithm>

#include "app/state/app_store.h"

namespace velmora {

WelcomeViewModel::Layout WelcomeViewModel::layout(double width, double height) {
  Layout l;
  const double scaled = width * 0.032;
  // The inset is 28 up to a width of 875, grows with the width, and stops at 52 from 1625.
  l.sideInset = scaled >= 28 ? std::min(scaled, 52.0) : 28;
  l.contentWidth = std::min(width - 2 * l.sideInset, 1440.0);
  l.cardHeight = std::clamp(height * 0.54, 300.0, 520.0);
  l.cardInset = l.cardHeight < 375 ? 24 : 35;
  l.trialCardWidth = (l.contentWidth - 16) * 0.365;
  // Takes what the trial card leaves, so both cards and the 16 between them add up to
  // contentWidth.
  l.discountCardWidth = l.contentWidth - 16 - l.trialCardWidth;
  l.logoWidth = std::min(l.contentWidth * 0.19, 240.0);
  l.greetingSize = std::min(l.contentWidth * 0.056, 72.0);
  l.questionSize = std::min(l.contentWidth * 0.024, 28.0);
  l.buttonFontSize = std::min(l.cardHeight * 0.048, 23.0);
  l.buttonHeight = std::min(l.cardHeight * 0.14, 62.0);
  return l;
}

WelcomeViewModel::WelcomeViewModel(QObject* parent) : QObject(parent) {}

void WelcomeViewModel::setStore(AppStore* store) {
  if (store_ == store) return;
  store_ = store;
  Q_EMIT storeChanged();
}

QObject* WelcomeViewModel::storeObject() const {
  return store_.data();
}

void WelcomeViewModel::setStoreObject(QObject* store) {
  setStore(qobject_cast<AppStore*>(store));
}

void WelcomeViewModel::setWidth(double width) {
  if (width_ == width) return;
  width_ = width;
  relayout();
}

void WelcomeViewModel::setHeight(double height) {
  if (height_ == height) return;
  height_ = height;
  relayout();
}

void WelcomeViewModel::relayout() {
  layout_ = layout(width_, height_);
  Q_EMIT sizeChanged();
}

QString WelcomeViewModel::submittingName() const {
  if (!submitting_) return {};
  return *submitting_ ? QStringLiteral("monthly") : QStringLiteral("trial");
}

void WelcomeViewModel::setSubmitting(std::optional<bool> value) {
  if (submitting_ == value) return;
  submitting_ = value;
  Q_EMIT submittingChanged();
}

void WelcomeViewModel::choose(bool monthly) {
  // Tests whether a choice is present, not its value: a pending trial holds false and still
  // blocks.
  if (submitting_ || !store_) return;
  // Must come before send, which runs at once up to its first wait and may already clear the flag.
  setSubmitting(monthly);
  // Runs on by itself; it touches only this model and the store, each checked after the wait.
  static_cast<void>(send(QPointer<WelcomeViewModel>(this), store_, monthly));
}

QCoro::Task<void> WelcomeViewModel::send(QPointer<WelcomeViewModel> self, QPointer<AppStore> store,
                                         bool monthly) {
  bool accepted = false;
  if (store) {
    auto call = store->chooseWelcome(monthly);
    accepted = co_await call;
  }
  // Cleared whether accepted or not, so a refused choice can be tried again.
  if (self) self->setSubmitting(std::nullopt);
  // The discount applies to a package still to be picked.
  if (accepted && monthly && store) store->openPackages();
}

}  // namespace velmora
