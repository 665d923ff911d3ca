// The store's browse list models as QML reads them: the model properties, their counts and a
// delegate's role bindings.
#include <QQmlComponent>

#include "app_ui/ui_fixture.h"

namespace velmora::testing {
namespace {

using BrowseModelsQmlTest = MainWindowTest;

TEST_F(BrowseModelsQmlTest, ModelsBindInAListViewByTheirRoleNames) {
  QQmlComponent component(&engine());
  component.setData(R"(
    import QtQuick
    import Velmora.App
    ListView {
      width: 200; height: 200
      model: AppStore.categoryRows
      property int pagedCount: AppStore.pagedItems.count
      property bool sameModel: AppStore.shelves === AppStore.shelves
      delegate: Text { objectName: "row"; text: title + "|" + countText + "|" + current }
    })",
                    QUrl());
  std::unique_ptr<QObject> list(component.create());
  ASSERT_NE(list, nullptr) << component.errorString().toStdString();
  settle();
  EXPECT_EQ(list->property("count").toInt(), 1);  // the "Tümü" row alone, before preparing
  EXPECT_EQ(list->property("pagedCount").toInt(), 0);
  EXPECT_TRUE(list->property("sameModel").toBool());
  QQuickItem* row = nullptr;
  ASSERT_TRUE(QMetaObject::invokeMethod(list.get(), "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                                        Q_ARG(int, 0)));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->property("text").toString(), "Tümü|0|true");
}

}  // namespace
}  // namespace velmora::testing
