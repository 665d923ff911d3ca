#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QString>

#include "core/browse/category_rows.h"

namespace velmora {

// The category picker's list: the "Tümü" row (id "", the total) while no query narrows the
// rows, then the prepared rows whose title holds the query. The current category's row is
// marked. Preparing the rows is the store's; typing only narrows this list.
class CategoryRowListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool preparing READ preparing NOTIFY preparingChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QString current READ current NOTIFY currentChanged)
  // No row matches a non-empty query once the rows are prepared: "Kategori bulunamadı".
  Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY countChanged)

 public:
  enum Role { RowIDRole = Qt::UserRole + 1, TitleRole, CountRole, CountTextRole, CurrentRole };

  explicit CategoryRowListModel(QObject* parent = nullptr);

  // Shows new rows (the preparing flag goes off), or marks the list as being prepared.
  void setRows(std::shared_ptr<const CategoryRows> rows);
  void setPreparing();
  const std::shared_ptr<const CategoryRows>& rows() const noexcept { return rows_; }
  void setCurrent(const QString& id);
  void setQuery(const QString& query);

  QString query() const { return query_; }
  QString current() const { return current_; }
  bool preparing() const noexcept { return preparing_; }
  bool nothingFound() const;
  int count() const noexcept { return static_cast<int>(visible_.size()) + (showsAll() ? 1 : 0); }
  // The id and title of a row ("" and "Tümü" for the first row without a query).
  QString idAt(int row) const;
  QString titleAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();
  void preparingChanged();
  void queryChanged();
  void currentChanged();

 private:
  bool showsAll() const noexcept { return query_.isEmpty(); }
  // The prepared row of a list row; null for the "Tümü" row.
  const CategoryRow* rowAt(int row) const;
  void refilter();

  std::shared_ptr<const CategoryRows> rows_;
  std::vector<std::size_t> visible_;
  QString query_;
  QString current_;
  bool preparing_ = true;
};

}  // namespace velmora
