/*
 * Turns a JSON geometry report on disk into a list of controls and answers lookups over it.
 * Reading gives a complete object or nothing, so a caller that polls the file can simply try
 * again. The lookups pass over controls that are not visible. The pointers they return lead into
 * the report's own list, so they must not outlive the report.
 */
#include "journey/layout_report.h"

#include <QFile>

#include <nlohmann/json.hpp>

namespace velmora::journey {

std::optional<LayoutReport> LayoutReport::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // The last argument turns parse exceptions off. Text cut short becomes a discarded value, which
  // is not an object, so the next check returns nothing.
  const nlohmann::json json = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
  if (!json.is_object() || !json.contains("items")) return std::nullopt;
  LayoutReport report;
  report.serial_ = json.value("serial", qint64(0));
  for (const nlohmann::json& window : json.value("windows", nlohmann::json::array())) {
    // A null rectangle adds nothing to a union, so the empty start does not pull the area towards
    // the origin.
    report.windowArea_ |= QRect(window.value("x", 0), window.value("y", 0),
                                window.value("width", 0), window.value("height", 0));
  }
  for (const nlohmann::json& item : json["items"]) {
    Control control;
    control.name = QString::fromStdString(item.value("name", ""));
    control.window = QString::fromStdString(item.value("window", ""));
    // The cast cuts fractions off: a width of 120.8 becomes 120.
    control.rect = QRect(item.value("x", 0), item.value("y", 0),
                         int(item.value("width", 0.0)), int(item.value("height", 0.0)));
    control.visible = item.value("visible", false);
    control.enabled = item.value("enabled", false);
    control.focus = item.value("focus", false);
    // A missing key leaves the optional unset, which keeps "has no text" apart from an empty text.
    if (item.contains("text")) control.text = QString::fromStdString(item.value("text", ""));
    if (item.contains("value")) control.value = item.value("value", 0.0);
    report.controls_.push_back(std::move(control));
  }
  return report;
}

const Control* LayoutReport::showing(const QString& name) const {
  for (const Control& control : controls_) {
    if (control.visible && control.name == name) return &control;
  }
  return nullptr;
}

std::vector<const Control*> LayoutReport::showingWithPrefix(const QString& prefix) const {
  std::vector<const Control*> found;
  for (const Control& control : controls_) {
    if (control.visible && control.name.startsWith(prefix)) found.push_back(&control);
  }
  return found;
}

QString LayoutReport::describe() const {
  QStringList names;
  for (const Control& control : controls_) {
    if (!control.visible) continue;
    names << (control.text && !control.text->isEmpty()
                  ? QStringLiteral("%1 \"%2\"").arg(control.name, *control.text)
                  : control.name);
  }
  return "showing: " + names.join(", ");
}

}  // namespace velmora::journey
