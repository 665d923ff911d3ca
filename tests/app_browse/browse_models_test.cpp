// The browsing components' models: the hero's pages over the store's item list model, the
// programme guide's marks on a manual clock in a fixed time zone, and the card rules.
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/browse/browse_format.h"
#include "app/browse/hero_view_model.h"
#include "app/browse/poster_sound.h"
#include "app/browse/programme_list_model.h"
#include "app/state/catalog_item_list_model.h"
#include "core/async/manual_clock.h"

namespace velmora {
namespace {

// Counts plays instead of making sound, so a test can tell one play from none or two.
class CountingSink final : public SoundSink {
 public:
  void restart() override { ++plays; }
  int plays = 0;
};

// Year, category and scope are the same for every film, so only the id, title and description tell
// two items apart. The scope also turns up at the front of the sound's key.
CatalogItem film(const std::string& id, const std::string& title, std::string description = {}) {
  CatalogItem item;
  item.id = id;
  item.kind = MediaKind::movie;
  item.title = title;
  item.description = std::move(description);
  item.scope = "acc:1";
  item.releaseYear = 2021;
  item.categoryName = "Dram";
  return item;
}

// Puts all items into one segment; an empty list still gives one segment, with nothing in it.
CatalogItemListModel::Content contentOf(std::vector<CatalogItem> items) {
  CatalogItemListModel::Content content;
  content.segments.emplace_back(std::move(items));
  return content;
}

class HeroViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a settings store the sound counts as on, which the play counts in these tests rely
    // on. Ownership of the sink passes here, and the raw pointer stays usable as long as the sound
    // lives.
    sound = std::make_unique<PosterSound>(nullptr, std::unique_ptr<SoundSink>(sink));
    PosterSound::installShared(sound.get());
    // The hero keeps following this model, so later calls of show reach it without setting the
    // items again. The model is declared before the hero and so outlives it.
    hero.setItems(&items);
  }
  // Runs before the members are destroyed, so the shared sound is withdrawn while it still exists.
  void TearDown() override { PosterSound::installShared(nullptr); }

  void show(int count) {
    std::vector<CatalogItem> list;
    for (int i = 1; i <= count; ++i) {
      // Ids run from 1, so a shorter list repeats the first keys of a longer one. Only the first
      // film has a description, which would expose a text left over from another page.
      list.push_back(film(std::to_string(i), "Film " + std::to_string(i), i == 1 ? "Uzun" : ""));
    }
    items.setContent(contentOf(std::move(list)));
  }

  CountingSink* sink = new CountingSink;  // owned by the sound
  std::unique_ptr<PosterSound> sound;
  CatalogItemListModel items;
  HeroViewModel hero;
};

TEST_F(HeroViewModelTest, PagesWrapAroundWithTheirTextsAndOneSoundEach) {
  show(5);
  EXPECT_EQ(hero.pageText(), "1 / 5");
  EXPECT_EQ(hero.pageAccessibleName(), "5 içerikten 1. içerik");
  EXPECT_EQ(hero.title(), "Film 1");
  EXPECT_EQ(hero.description(), "Uzun");
  EXPECT_EQ(hero.detailLine(), "Film  ·  2021  ·  Dram");
  EXPECT_EQ(sink->plays, 0);  // being shown plays nothing

  struct Step {
    int by;
    const char* page;
    const char* title;
  };
  // Starts on page 1, so the first step back wraps to page 5 and the next step forward wraps to
  // page 1 again.
  const std::vector<Step> steps = {
      {-1, "5 / 5", "Film 5"}, {+1, "1 / 5", "Film 1"}, {+1, "2 / 5", "Film 2"},
      {-1, "1 / 5", "Film 1"}, {-1, "5 / 5", "Film 5"},
  };
  int expectedPlays = 0;
  for (const Step& step : steps) {
    hero.step(step.by);
    EXPECT_EQ(hero.pageText(), step.page);
    EXPECT_EQ(hero.title(), step.title);
    EXPECT_EQ(hero.description(), hero.selected() == 0 ? "Uzun" : "");
    // The expected count grows by one with every step, so a missing sound and a double one both
    // fail, at the wrap as well.
    EXPECT_EQ(sink->plays, ++expectedPlays) << step.page;
    // The key names the item now selected, so the sound is asked for after the page has moved, not
    // before.
    EXPECT_EQ(sound->lastKey(),
              QString("acc:1") + QString::fromStdString(items.itemAt(hero.selected())->key()));
  }
}

TEST_F(HeroViewModelTest, TwoItemsReturnToTheFirstAndANewListStartsAgain) {
  show(2);
  hero.step(+1);
  hero.step(+1);
  // With two items the selection goes 0, 1, 0: the wrap works even when the next and the previous
  // page are the same.
  EXPECT_EQ(hero.selected(), 0);
  EXPECT_EQ(sink->plays, 2);  // the keys differ each time

  hero.step(+1);
  show(2);  // the same keys again: the page stays
  EXPECT_EQ(hero.selected(), 1);
  show(3);  // another list: back to the first page, silently
  EXPECT_EQ(hero.selected(), 0);
  // Three steps have been taken and three sounds played; neither replacing the list nor the jump
  // back to page one added any.
  EXPECT_EQ(sink->plays, 3);

  show(0);
  // Wrapping over zero items has no valid page, so an empty list must be handled before the page
  // number is worked out.
  hero.step(+1);  // no items: nothing happens
  EXPECT_EQ(hero.count(), 0);
  EXPECT_FALSE(hero.showsItem());
  EXPECT_EQ(sink->plays, 3);
}

TEST_F(HeroViewModelTest, NarrowBelowSevenHundredSixtyWide) {
  struct Case {
    double width;
    bool wide;
    double title, padding, fraction;
  };
  // 759.5 is still narrow, so the width is compared unrounded; rounding it first would give 760
  // and the wide layout.
  const std::vector<Case> cases = {{759, false, 34, 23, 0.52},
                                   {759.5, false, 34, 23, 0.52},
                                   {760, true, 46, 32, 0.61},
                                   {1400, true, 46, 32, 0.61}};
  QSignalSpy layout(&hero, &HeroViewModel::layoutChanged);
  for (const Case& c : cases) {
    hero.setWidth(c.width);
    EXPECT_EQ(hero.wide(), c.wide) << c.width;
    EXPECT_EQ(hero.titleSize(), c.title) << c.width;
    EXPECT_EQ(hero.padding(), c.padding) << c.width;
    EXPECT_DOUBLE_EQ(hero.columnFraction(), c.fraction) << c.width;
  }
  // One signal for each of the four widths, including 759 to 759.5 where the layout values stay
  // the same: it follows the width, not just the switch between narrow and wide.
  EXPECT_EQ(layout.count(), 4);
}

TEST(BrowseFormatTest, CardSizesMenuEntriesAndEpisodeTexts) {
  const BrowseFormat format;
  struct Kind {
    const char* kind;
    double width, aspect;
  };
  // Only live channels get the wide card; the other three kinds share the upright one.
  for (const Kind& k : std::vector<Kind>{
           {"live", 174, 1.8}, {"movie", 142, 0.7}, {"series", 142, 0.7}, {"episode", 142, 0.7}}) {
    EXPECT_EQ(format.posterWidth(k.kind), k.width) << k.kind;
    EXPECT_DOUBLE_EQ(format.artworkAspect(k.kind), k.aspect) << k.kind;
  }
  EXPECT_EQ(format.favoriteText(true), "Favorilerden çıkar");
  EXPECT_EQ(format.favoriteText(false), "Favorilere ekle");
  EXPECT_EQ(format.favoriteIcon(true, false), "heart.slash");
  EXPECT_EQ(format.favoriteIcon(false, false), "heart");
  EXPECT_EQ(format.favoriteIcon(true, true), "heart");  // a channel row keeps the outline
  EXPECT_EQ(format.episodeLine(3), "3. bölüm");
  EXPECT_EQ(format.episodeAccessibleName(2, 5, "Son", true), "2. sezon, 5. bölüm, Son, izlendi");
  // The watched suffix is left out entirely when false, with no trailing comma.
  EXPECT_EQ(format.episodeAccessibleName(2, 5, "Son", false), "2. sezon, 5. bölüm, Son");
}

// 2026-03-10 21:30 in Istanbul.
constexpr double kEvening = 1'773'167'400.0 - kReferenceDateSince1970;

// The time zone is given by name, so the expected times and dates do not depend on the machine's
// own zone. The clock is declared first because the model is built from it.
class ProgrammeListModelTest : public ::testing::Test {
 protected:
  void advance(double seconds) {
    clock->advance(seconds);
    QCoreApplication::processEvents();  // the tick is posted to the model's thread
  }
  // Reads the marks through the model's role, as a view does, so the tests see what would be
  // drawn.
  std::vector<bool> liveMarks() const {
    std::vector<bool> marks;
    for (int row = 0; row < guide.rowCount(); ++row) {
      marks.push_back(guide.data(guide.index(row), ProgrammeListModel::LiveRole).toBool());
    }
    return marks;
  }
  QString text(int row, int role) const { return guide.data(guide.index(row), role).toString(); }

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kEvening);
  ProgrammeListModel guide{clock, "Europe/Istanbul"};
};

TEST_F(ProgrammeListModelTest, TheMarkMovesOnWithinThirtySecondsWithoutNewData) {
  guide.setProgrammes({
      {"Ana Haber", kEvening - 1800, kEvening + 20},  // ends 20 s from now
      {"Film Kuşağı", kEvening + 20, kEvening + 7200},
      {"Gece Haberleri", kEvening + 7200, kEvening + 9000},  // 23:30 today
      {"Sabah", kEvening + 9 * 3600, kEvening + 10 * 3600},  // 06:30 tomorrow
  });
  EXPECT_EQ(liveMarks(), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(text(0, ProgrammeListModel::TimeTextRole), "21:00");
  EXPECT_EQ(text(2, ProgrammeListModel::DateLineRole), "");
  EXPECT_EQ(text(3, ProgrammeListModel::TimeTextRole), "06:30");
  EXPECT_EQ(text(3, ProgrammeListModel::DateLineRole), "11 Mar");
  // The end is given as 0 here and the ids still match, so an id does not depend on when a
  // programme ends.
  EXPECT_EQ(text(1, ProgrammeListModel::ProgrammeIDRole),
            QString::fromStdString(Programme{"Film Kuşağı", kEvening + 20, 0}.id()));

  QSignalSpy changed(&guide, &QAbstractItemModel::dataChanged);
  advance(29);  // the old mark holds until the next look at the clock
  EXPECT_EQ(liveMarks(), (std::vector<bool>{true, false, false, false}));
  advance(1);
  EXPECT_EQ(liveMarks(), (std::vector<bool>{false, true, false, false}));
  // One signal for the row that lost the mark and one for the row that gained it; rows three and
  // four are not announced.
  EXPECT_EQ(changed.count(), 2);  // only the two rows whose mark moved

  // Past midnight the day turns: tomorrow's programme is today's, today's are yesterday's.
  advance(3 * 3600);
  // The clock now stands at 00:30:30 on 11 March. No new programmes were set, so the date lines
  // follow the clock by themselves.
  EXPECT_EQ(text(3, ProgrammeListModel::DateLineRole), "");
  EXPECT_EQ(text(0, ProgrammeListModel::DateLineRole), "10 Mar");
}

// A programme is on air from its start up to, but not including, its end. At the moment one ends
// and the next begins, only the next is marked, while overlapping programmes may be marked
// together.
TEST_F(ProgrammeListModelTest, StartAndEndInstantsAndOverlaps) {
  guide.setProgrammes({
      {"Biten", kEvening - 600, kEvening},         // ends now: not on air
      {"Başlayan", kEvening, kEvening + 600},      // starts now: on air
      {"Üst üste", kEvening - 60, kEvening + 60},  // overlapping: on air too
  });
  EXPECT_EQ(liveMarks(), (std::vector<bool>{false, true, true}));
}

// The model keeps one alarm on the clock while it has programmes and none otherwise. Emptying the
// guide must cancel the alarm already set, or the clock would go on waking a model with nothing to
// mark.
TEST_F(ProgrammeListModelTest, AnEmptyGuideKeepsNoTimeline) {
  guide.setProgrammes({});
  EXPECT_EQ(guide.count(), 0);
  EXPECT_EQ(clock->pendingAlarms(), 0u);
  guide.setProgrammes({{"Tek", kEvening, kEvening + 60}});
  EXPECT_EQ(clock->pendingAlarms(), 1u);
  guide.setProgrammes({});
  EXPECT_EQ(clock->pendingAlarms(), 0u);
}

}  // namespace
}  // namespace velmora
