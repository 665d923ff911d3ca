// The account screen's own state on the real store: the access card follows the store's
// account, and a package refresh keeps its button disabled until it ends.
#include "account_fixture.h"
#include "app/account/account_view_model.h"

#include <velmora/build_settings.h>

namespace velmora::testing {
namespace {

using AccountViewModelTest = AccountServiceTest;

TEST_F(AccountViewModelTest, TheRefreshRedrawsTheCardFromTheStoresAccount) {
  AccountViewModel view;
  view.setStore(store_.get());
  EXPECT_TRUE(view.hasAccount());
  EXPECT_EQ(view.packageName(), QString::fromUtf8("Aylık Paket"));
  EXPECT_EQ(view.access(), "Paketin aktif");

  fake::AccountStatus status = model_->accountStatus(account_);
  status.packageTitle = QString::fromUtf8("Yıllık Aile");
  model_->setAccountStatus(account_, status);
  model_->setReplyDelay("GET", "/me", std::chrono::milliseconds(150));
  const auto reads = [&] { return fake_.api().requestsTo("/me").size(); };
  // One refresh, then two presses at once: the second finds the button disabled.
  std::size_t before = reads();
  view.refreshPackage();
  EXPECT_TRUE(view.refreshing());
  ASSERT_TRUE(waitUntil([&] { return !view.refreshing(); }));
  const std::size_t one = reads() - before;
  before = reads();
  view.refreshPackage();
  view.refreshPackage();
  ASSERT_TRUE(waitUntil([&] { return !view.refreshing(); }));
  EXPECT_EQ(reads() - before, one);
  EXPECT_EQ(view.packageName(), QString::fromUtf8("Yıllık Aile"));

  // Without an account the card's texts are gone.
  ASSERT_FALSE(finish(store_->signOut()).error);
  EXPECT_FALSE(view.hasAccount());
  EXPECT_TRUE(view.packageName().isEmpty());
  EXPECT_EQ(view.versionLine(), "Velmora Pro " + QString::fromUtf8(build::version));
  view.setVersion(std::nullopt);
  EXPECT_EQ(view.versionLine(), QString::fromUtf8("Velmora Pro –"));
}

}  // namespace
}  // namespace velmora::testing
