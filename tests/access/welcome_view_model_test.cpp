// The welcome offer: its sizes at three window sizes, and one choice at a time.
#include <vector>

#include "access_fixture.h"
#include "app/access/welcome_view_model.h"
#include "core/model/velmora_error.h"
#include "core/model/welcome_offer.h"

namespace velmora::testing {
namespace {

// The expected values follow from a few ratios. At 1280x800 the inset is 0.032 * 1280 = 40.96 and
// the column 1280 - 2 * 40.96 = 1198.08. The two cards share the column less a gap of 16, so
// 1182.08, of which the trial card gets 0.365, or 431.4592. Logo and text sizes scale with the
// column, the button with the card height.
TEST(WelcomeViewModelRules, SizesFollowTheWindow) {
  struct Case {
    double width;
    double height;
    WelcomeViewModel::Layout expected;
  };
  // Layout is filled by position, in the order in which the checks below read it. A field added in
  // the middle shifts the numbers after it.
  const std::vector<Case> cases = {
      // The everyday window: insets of 40.96, a column of 1198.08, cards of 432.
      {1280,
       800,
       {40.96, 1198.08, 432, 35, 431.4592, 750.6208, 227.6352, 67.09248, 28, 20.736, 60.48}},
      // Small: the inset stays at 28 and the cards at 300, with the smaller inner inset.
      {800, 500, {28, 744, 300, 24, 265.72, 462.28, 141.36, 41.664, 17.856, 14.4, 42}},
      // Very large: every size reaches its cap.
      {2000, 1100, {52, 1440, 520, 35, 519.76, 904.24, 240, 72, 28, 23, 62}},
  };
  for (const Case& c : cases) {
    const auto l = WelcomeViewModel::layout(c.width, c.height);
    const auto& e = c.expected;
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    EXPECT_NEAR(l.sideInset, e.sideInset, 1e-9);
    EXPECT_NEAR(l.contentWidth, e.contentWidth, 1e-9);
    EXPECT_NEAR(l.cardHeight, e.cardHeight, 1e-9);
    // The inner inset is one of two whole values, 24 or 35, so it is compared exactly, unlike the
    // scaled sizes.
    EXPECT_EQ(l.cardInset, e.cardInset);
    EXPECT_NEAR(l.trialCardWidth, e.trialCardWidth, 1e-9);
    EXPECT_NEAR(l.discountCardWidth, e.discountCardWidth, 1e-9);
    EXPECT_NEAR(l.logoWidth, e.logoWidth, 1e-9);
    EXPECT_NEAR(l.greetingSize, e.greetingSize, 1e-9);
    EXPECT_NEAR(l.questionSize, e.questionSize, 1e-9);
    EXPECT_NEAR(l.buttonFontSize, e.buttonFontSize, 1e-9);
    EXPECT_NEAR(l.buttonHeight, e.buttonHeight, 1e-9);
  }
  // The inner inset grows from a card height of 375 on.
  EXPECT_EQ(WelcomeViewModel::layout(1280, 694).cardInset, 24);
  // The card height is 0.54 of the window's: 694 gives 374.76, just under 375, and 695 gives
  // 375.3.
  EXPECT_EQ(WelcomeViewModel::layout(1280, 695).cardInset, 35);
}

class WelcomeScreenChoiceTest : public AccessModelTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the lines below use its store and repository.
    AccessModelTest::SetUp();
    SessionState session;
    session.account.id = "account-1";
    session.sourceScope = "account-1:v1";
    WelcomeOffer offer;
    offer.eligible = true;
    offer.state = "pending";
    session.welcomeOffer = offer;
    store_->signedIn(session, 0);
    // A fatal failure here keeps the test body from running, so no test starts without the offer
    // on screen.
    ASSERT_TRUE(store_->showWelcome());
    welcome_.setStore(store_.get());
    // The answer is a copy of the store's current session with only the offer's state changed,
    // which is what takes the welcome away. `refuse_` is read at each call, so a test can switch
    // between refusal and success without a new handler.
    repository_->onChooseWelcome = [this](bool) {
      if (refuse_) throw VelmoraError(VelmoraError::network);
      SessionState answered = *store_->session();
      answered.welcomeOffer->state = "dismissed";
      return answered;
    };
  }

  WelcomeViewModel welcome_;
  bool refuse_ = false;
};

TEST_F(WelcomeScreenChoiceTest, TrialIsSentOnceAndNeverOpensThePackages) {
  // The hold is set before the first choice, so that the answer cannot arrive before the two
  // further clicks.
  repository_->holds.hold("chooseWelcome");
  welcome_.choose(false);
  EXPECT_EQ(welcome_.submittingName(), "trial");
  welcome_.choose(true);  // the other card while the first choice is on its way
  welcome_.choose(false);
  repository_->holds.releaseAll();
  settle();
  EXPECT_EQ(repository_->count("chooseWelcome"), 1u);
  EXPECT_FALSE(welcome_.submitting().has_value());
  EXPECT_FALSE(store_->showWelcome());
  EXPECT_FALSE(store_->showPackages());
}

TEST_F(WelcomeScreenChoiceTest, AcceptedDiscountOpensThePackagesAfterTheChoiceEnds) {
  // Starts as true, so the test also fails if the signal never comes. The value is taken at the
  // moment the packages open, because by the end of settle() the order could no longer be seen.
  bool submittingWhenOpened = true;
  QObject::connect(store_.get(), &AppStore::showPackagesChanged,
                   [&] { submittingWhenOpened = welcome_.submitting().has_value(); });
  welcome_.choose(true);
  settle();
  EXPECT_TRUE(store_->showPackages());
  EXPECT_FALSE(submittingWhenOpened);
  EXPECT_FALSE(store_->showWelcome());
}

TEST_F(WelcomeScreenChoiceTest, RefusedDiscountShowsTheErrorAndCanBeChosenAgain) {
  refuse_ = true;
  welcome_.choose(true);
  settle();
  EXPECT_FALSE(welcome_.submitting().has_value());
  EXPECT_FALSE(store_->showPackages());
  // The refusal throws before an answered session exists, so the offer is still pending and the
  // cards stay.
  EXPECT_TRUE(store_->showWelcome());
  EXPECT_EQ(store_->errorText(), "Bağlantı kurulamadı. Lütfen tekrar dene.");
  refuse_ = false;
  welcome_.choose(false);
  settle();
  // The refused call counts too: one for the discount, one for the trial.
  EXPECT_EQ(repository_->count("chooseWelcome"), 2u);
  EXPECT_FALSE(store_->showWelcome());
}

}  // namespace
}  // namespace velmora::testing
