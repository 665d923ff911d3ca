#pragma once

#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QString>

#include "core/model/uuid.h"

namespace velmora {

// The rows of the profiles card: the owner first (no viewer id), then the viewer profiles in
// the service's order, each with its display name, avatar letter and whether it is active.
class ProfileRowsModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  struct Row {
    std::optional<UUID> viewerID;  // none: the owner
    QString name;
    QString letter;
    bool active = false;
    friend bool operator==(const Row&, const Row&) = default;
  };
  enum Role { ViewerIDRole = Qt::UserRole + 1, NameRole, LetterRole, ActiveRole, OwnerRole };

  explicit ProfileRowsModel(QObject* parent = nullptr);

  // Resets the rows only when they changed.
  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const noexcept { return rows_; }
  int count() const noexcept { return static_cast<int>(rows_.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<Row> rows_;
};

}  // namespace velmora
