/*
 * Serves a flat list of choices to Qt views and picks the smallest notification for each new list.
 * Equal lists are ignored, the same ids in the same order only refresh the row data, and anything
 * else resets the model.
 */
#include "app/state/browse_choice_list_model.h"

#include <algorithm>
#include <utility>

namespace velmora {

BrowseChoiceListModel::BrowseChoiceListModel(QObject* parent) : QAbstractListModel(parent) {}

void BrowseChoiceListModel::setChoices(std::vector<Choice> choices) {
  if (choices == choices_) return;
  // The sizes are compared first because std::equal with three iterators would read past the end
  // of a shorter choices_.
  const bool sameRows = choices.size() == choices_.size() &&
                        std::equal(choices.begin(), choices.end(), choices_.begin(),
                                   [](const Choice& a, const Choice& b) { return a.id == b.id; });
  if (sameRows) {
    // Only marks or counts moved: keep the delegates.
    choices_ = std::move(choices);
    if (!choices_.empty()) Q_EMIT dataChanged(index(0), index(count() - 1));
    return;
  }
  // Taken before the swap, so replacing three rows with three others resets the model without a
  // count signal.
  const int before = count();
  beginResetModel();
  choices_ = std::move(choices);
  endResetModel();
  if (before != count()) Q_EMIT countChanged();
}

QString BrowseChoiceListModel::idAt(int row) const {
  return row >= 0 && row < count() ? choices_[static_cast<std::size_t>(row)].id : QString();
}

QString BrowseChoiceListModel::titleAt(int row) const {
  return row >= 0 && row < count() ? choices_[static_cast<std::size_t>(row)].title : QString();
}

// A valid parent is a row of this list, and rows have no children.
int BrowseChoiceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant BrowseChoiceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Choice& choice = choices_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case ChoiceIDRole: return choice.id;
    case Qt::DisplayRole:
    case TitleRole: return choice.title;
    case CountTextRole: return choice.countText;
    case ChosenRole: return choice.chosen;
    default: return {};
  }
}

QHash<int, QByteArray> BrowseChoiceListModel::roleNames() const {
  return {{ChoiceIDRole, "choiceID"},
          {TitleRole, "title"},
          {CountTextRole, "countText"},
          {ChosenRole, "chosen"}};
}

}  // namespace velmora
