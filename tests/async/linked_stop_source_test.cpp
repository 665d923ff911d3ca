#include <stop_token>

#include <gtest/gtest.h>

#include "core/async/linked_stop_source.h"

namespace velmora {
namespace {

TEST(LinkedStopSource, ParentStopsTheChildButNotTheOtherWayRound) {
  std::stop_source parent;
  LinkedStopSource child(parent.get_token());
  LinkedStopSource sibling(parent.get_token());
  bool childCallback = false;
  std::stop_callback onChild(child.token(), [&] { childCallback = true; });

  EXPECT_FALSE(child.token().stop_requested());
  EXPECT_TRUE(child.requestStop());
  EXPECT_FALSE(child.requestStop()) << "only the first request counts";
  EXPECT_TRUE(childCallback);
  EXPECT_FALSE(parent.stop_requested());
  EXPECT_FALSE(sibling.stopRequested());

  parent.request_stop();
  EXPECT_TRUE(sibling.stopRequested());
  EXPECT_TRUE(sibling.token().stop_requested());
}

TEST(LinkedStopSource, ParentAlreadyStoppedStopsTheChildAtConstruction) {
  std::stop_source parent;
  parent.request_stop();
  LinkedStopSource child(parent.get_token());
  EXPECT_TRUE(child.stopRequested());
  EXPECT_FALSE(child.requestStop());
}

TEST(LinkedStopSource, GrandchildFollowsTheRootAndAParentThatCannotStop) {
  std::stop_source root;
  LinkedStopSource child(root.get_token());
  LinkedStopSource grandchild(child.token());
  root.request_stop();
  EXPECT_TRUE(grandchild.stopRequested());

  // A default token never stops; the child still stops by itself.
  LinkedStopSource free{std::stop_token{}};
  EXPECT_TRUE(free.token().stop_possible());
  EXPECT_TRUE(free.requestStop());
}

}  // namespace
}  // namespace velmora
