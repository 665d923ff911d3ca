#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>

namespace velmora {

// A short list of choices for a menu or a row of chips (the live countries, the live
// categories of a country): per row its id, its title, a count text (may be empty) and whether
// it is the chosen one. Setting the same rows again changes nothing.
class BrowseChoiceListModel final : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role { ChoiceIDRole = Qt::UserRole + 1, TitleRole, CountTextRole, ChosenRole };

  struct Choice {
    QString id;
    QString title;
    QString countText;
    bool chosen = false;
    friend bool operator==(const Choice&, const Choice&) = default;
  };

  explicit BrowseChoiceListModel(QObject* parent = nullptr);

  void setChoices(std::vector<Choice> choices);
  const std::vector<Choice>& choices() const noexcept { return choices_; }
  int count() const noexcept { return static_cast<int>(choices_.size()); }
  Q_INVOKABLE QString idAt(int row) const;
  Q_INVOKABLE QString titleAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  std::vector<Choice> choices_;
};

}  // namespace velmora
