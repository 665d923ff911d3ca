#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace velmora {

// The rows of one of the player's lists (tracks, seasons, episodes, programmes, rates, aspect
// ratios) as QML reads them. Replacing the rows with equal ones announces nothing, so an open
// list keeps its scroll position while the controller republishes the same tracks.
class PlayerRowsModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  struct Row {
    int id = 0;  // track id, season number, row index...
    QString title;
    QString detail;  // a second text (a programme's times), may be empty
    bool selected = false;
    double value = 0;  // the row's number where it has one (a rate)
    friend bool operator==(const Row&, const Row&) = default;
  };

  enum Role { IdRole = Qt::UserRole + 1, TitleRole, DetailRole, SelectedRole, ValueRole };

  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  // The index of the selected row, -1 when none.
  Q_INVOKABLE int selectedIndex() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<Row> rows_;
};

}  // namespace velmora
