#include "app/app_objects/font_warmup.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTextLayout>

#include <utility>

#include "core/browse/hero_pager.h"

namespace velmora {

namespace {

QFont applicationFont(int pixelSize, QFont::Weight weight) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  return font;
}

}  // namespace

FontWarmup& FontWarmup::shared() {
  static FontWarmup* one = new FontWarmup;
  return *one;
}

QList<QFont> FontWarmup::firstScreenFonts() {
  // In the order the shell's build first asks for them. The menu bar's and the base font
  // are loaded with the window already; they are listed so that the list is the whole set.
  QList<QFont> fonts;
  const auto add = [&fonts](int pixelSize, QFont::Weight weight) {
    const QFont font = applicationFont(pixelSize, weight);
    if (!fonts.contains(font)) fonts.append(font);
  };
  add(13, QFont::Normal);
  add(13, QFont::Medium);
  add(12, QFont::Medium);    // the category and country buttons
  add(12, QFont::Normal);    // the route's item count
  add(30, QFont::DemiBold);  // the route's title
  add(12, QFont::DemiBold);  // the trial banner, the hero's kicker
  add(11, QFont::Normal);    // the sidebar's subtitles, the cards' detail line
  add(14, QFont::Medium);    // the sidebar's entries and search
  add(14, QFont::Bold);      // the selected entry
  add(11, QFont::DemiBold);  // the search key's hint
  add(22, QFont::Black);     // the brand
  add(14, QFont::DemiBold);  // the cards' titles, the hero's play button
  add(21, QFont::DemiBold);  // the shelves' titles
  add(13, QFont::DemiBold);  // the hero's details button
  // The hero's title and description, in its wide and its narrow layout.
  for (const double width : {HeroPager::kWideWidth, 0.0}) {
    const HeroPager::Layout layout = HeroPager::layout(width);
    add(qRound(layout.titleSize), QFont::Bold);
    add(qRound(layout.descriptionSize), QFont::Normal);
  }
  return fonts;
}

void FontWarmup::load(const QFont& font) {
  // A Text's first layout: the line height, then the shaping of its string.
  static_cast<void>(QFontMetricsF(font).height());
  QTextLayout layout(QStringLiteral("Ağ İçerik · 2024"), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
}

void FontWarmup::startAfterFrame(QQuickWindow* window) {
  if (running_) return;
  setRunning(true);
  if (window == nullptr) {
    QMetaObject::invokeMethod(this, &FontWarmup::begin, Qt::QueuedConnection);
    return;
  }
  // The frame is swapped on the render thread; the loads run on this one.
  frame_ = connect(window, &QQuickWindow::frameSwapped, this, &FontWarmup::begin,
                   Qt::QueuedConnection);
}

void FontWarmup::stop() {
  disconnect(std::exchange(frame_, {}));
  setRunning(false);
}

void FontWarmup::begin() {
  disconnect(std::exchange(frame_, {}));
  if (!running_) return;
  fonts_ = firstScreenFonts();
  next_ = 0;
  loadNext();
}

void FontWarmup::loadNext() {
  if (!running_) return;
  if (next_ >= fonts_.size()) {
    setRunning(false);
    return;
  }
  load(fonts_.at(next_++));
  QMetaObject::invokeMethod(this, &FontWarmup::loadNext, Qt::QueuedConnection);
}

void FontWarmup::setRunning(bool running) {
  if (running_ == running) return;
  running_ = running;
  // Fonts must not outlive the application; none is kept between runs.
  if (!running) fonts_.clear();
  Q_EMIT runningChanged();
}

}  // namespace velmora
