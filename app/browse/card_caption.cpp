#include "app/browse/card_caption.h"

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>

#include <bit>
#include <cmath>
#include <optional>
#include <vector>

#include "app/browse/font_memo.h"

namespace velmora {

namespace {

// The width of a line that is laid out without wrapping (a line is laid out once given one).
constexpr qreal kUnbounded = 1e6;

// Text laid out as Qt Quick's Text lays it out by default: design metrics, leading included.
QTextOption captionOption(QTextOption::WrapMode wrap) {
  QTextOption option;
  option.setWrapMode(wrap);
  option.setUseDesignMetrics(true);
  return option;
}

// One line of `text`, laid out at the top left and kept for drawing; returns its height.
qreal layOutLine(QTextLayout& layout) {
  // Keeps the shaped glyphs for drawing.
  layout.setCacheEnabled(true);
  layout.setTextOption(captionOption(QTextOption::NoWrap));
  layout.beginLayout();
  QTextLine line = layout.createLine();
  qreal height = 0;
  if (line.isValid()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(kUnbounded);
    line.setPosition(QPointF(0, 0));
    height = line.height();
  }
  layout.endLayout();
  return height;
}

// The height of a line laid out by layOutLine().
qreal lineHeightOf(const QTextLayout& layout) {
  return layout.lineCount() > 0 ? layout.lineAt(0).height() : 0;
}

// The font's key, which names it in the caches below: building one formats its every field.
QString keyOf(const QFont& font) {
  return memoForFont<QString>(font, [](const QFont& given) { return given.key(); });
}

// A line's height in `font`, as a Text of one line has it; the same few fonts serve every card.
// Kept per thread, as the fonts measured are.
qreal lineHeight(const QFont& font) {
  thread_local QHash<QString, qreal> heights;
  const QString key = keyOf(font);
  if (const auto found = heights.constFind(key); found != heights.constEnd()) return *found;
  QTextLayout layout(QStringLiteral("X"), font);
  const qreal height = layOutLine(layout);
  heights.insert(key, height);
  return height;
}

// The width's own bits, as characters of a key: no number formatting per line.
void appendWidth(QString& key, std::optional<qreal> width) {
  const quint64 bits = width ? std::bit_cast<quint64>(*width) : 0;
  key += QLatin1Char(width ? 'w' : 'n');
  for (int shift = 0; shift < 64; shift += 16) key += QChar(static_cast<char16_t>(bits >> shift));
}

// A title's lines, broken once for every thread: a card's picture drawn on a worker leaves its
// breaks here, so the card measures its caption without shaping the title again.
QStringList sharedTitleLines(const QString& title, const QFont& font, const QString& fontKey,
                             qreal width, int maxLines) {
  struct Breaks {
    QMutex mutex;
    QCache<QString, QStringList> lines{2048};
  };
  static Breaks* kept = new Breaks;
  QString key;
  key.reserve(fontKey.size() + title.size() + 10);
  key += fontKey;
  appendWidth(key, width);
  key += QChar(static_cast<char16_t>(maxLines));
  key += title;
  {
    QMutexLocker lock(&kept->mutex);
    if (const QStringList* found = kept->lines.object(key)) return *found;
  }
  const QStringList lines = CardCaption::titleLinesFor(title, font, width, maxLines);
  QMutexLocker lock(&kept->mutex);
  kept->lines.insert(key, new QStringList(lines));
  return lines;
}

// One line of `text`, elided to `width` if it is given, laid out once and shared by every
// caption that shows it: a grid's cards repeat the same lines (a detail line such as
// "Film · 2014" thousands of times), and shaping is most of what a caption costs. Kept per
// thread, and never destroyed: a layout holds fonts, which must not outlive the application.
std::shared_ptr<const QTextLayout> sharedLine(const QString& text, const QFont& font,
                                              const QString& fontKey,
                                              std::optional<qreal> width = std::nullopt) {
  using Lines = QCache<QString, std::shared_ptr<const QTextLayout>>;
  thread_local Lines* lines = new Lines(1024);
  QString key;
  key.reserve(fontKey.size() + text.size() + 8);
  key += fontKey;
  appendWidth(key, width);
  key += text;
  if (const auto* found = lines->object(key)) return *found;
  const QString shown =
      width ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, *width)) : text;
  auto layout = std::make_shared<QTextLayout>(shown, font);
  layOutLine(*layout);
  lines->insert(key, new std::shared_ptr<const QTextLayout>(layout));
  return layout;
}

}  // namespace

CardCaption::CardCaption() = default;
CardCaption::~CardCaption() = default;

QStringList CardCaption::titleLinesFor(const QString& title, const QFont& font, qreal width,
                                       int maxLines) {
  QStringList lines;
  if (title.isEmpty() || width <= 0) return lines;
  QTextLayout layout(title, font);
  layout.setTextOption(captionOption(QTextOption::WrapAtWordBoundaryOrAnywhere));
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    if (static_cast<int>(lines.size()) + 1 == maxLines) {
      // The last line allowed takes the rest of the title, elided.
      const QString rest = title.mid(line.textStart()).simplified();
      lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
      break;
    }
    lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  return lines;
}

void CardCaption::layOut(const QString& title, const QString& detail, const CaptionStyle& style,
                         qreal width) {
  const int maxLines = std::max(1, style.titleLines);
  titleLines_ = title.isEmpty() || width <= 0
                    ? QStringList()
                    : sharedTitleLines(title, style.titleFont, keyOf(style.titleFont), width,
                                       maxLines);
  detail_ = detail;
  style_ = style;
  width_ = width;
  lines_.clear();
  shaped_ = false;
  titleLineCount_ = static_cast<int>(titleLines_.size());
  const qreal titleHeight = std::ceil(titleLineCount_ * lineHeight(style.titleFont));
  const qreal detailHeight = detail.isEmpty() ? 0 : std::ceil(lineHeight(style.detailFont));
  const qreal gap = titleLineCount_ > 0 && detailHeight > 0 ? style.spacing : 0;
  height_ = titleHeight + gap + detailHeight;
}

qreal CardCaption::tallest(const CaptionStyle& style) {
  return std::ceil(std::max(1, style.titleLines) * lineHeight(style.titleFont)) + style.spacing +
         std::ceil(lineHeight(style.detailFont));
}

const std::vector<CardCaption::Line>& CardCaption::shapedLines() const {
  if (shaped_) return lines_;
  shaped_ = true;
  qreal y = 0;
  const QString titleKey = titleLines_.isEmpty() ? QString() : keyOf(style_.titleFont);
  for (const QString& text : titleLines_) {
    Line line{sharedLine(text, style_.titleFont, titleKey), style_.titleColor, y};
    y += lineHeightOf(*line.layout);
    lines_.push_back(std::move(line));
  }
  if (!detail_.isEmpty()) {
    std::shared_ptr<const QTextLayout> shown =
        sharedLine(detail_, style_.detailFont, keyOf(style_.detailFont), width_);
    if (!shown->text().isEmpty()) {
      if (!lines_.empty()) y = std::ceil(y) + style_.spacing;
      lines_.push_back(Line{std::move(shown), style_.detailColor, y});
    }
  }
  return lines_;
}

void CardCaption::paint(QPainter* painter, QPointF origin) const {
  painter->setRenderHint(QPainter::TextAntialiasing);
  for (const Line& line : shapedLines()) {
    painter->setPen(line.colour);
    line.layout->draw(painter, origin + QPointF(0, line.y));
  }
}

}  // namespace velmora
