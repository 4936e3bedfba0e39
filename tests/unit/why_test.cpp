#include "base/why.h"

#include <gtest/gtest.h>

namespace {

TEST(Why, OkExactlyWhenThereIsNoReason) {
  const struct {
    Why why;
    bool went_well;
    const char* note;
  } cases[] = {
      {Why{}, true, "nothing went wrong"},
      {Why::because("disk full"), false, "a reason"},
      {Why::because("disk full", "free some room"), false, "a reason and a hint"},
      {Why{"", "a hint alone"}, true, "a hint without a reason tells nothing went wrong"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.went_well, c.why.ok()) << c.note;
}

TEST(Why, BecauseKeepsTheReasonAndTheHint) {
  const Why why = Why::because("band 7 is none of the list", "Alt-B: choose a band");
  EXPECT_EQ("band 7 is none of the list", why.reason);
  EXPECT_EQ("Alt-B: choose a band", why.hint);
}

TEST(Why, WithinPutsTheContextBeforeAFailureOnly) {
  const Why failed = Why::because("no hub address", "name one").within("--hub: ");
  EXPECT_EQ("--hub: no hub address", failed.reason);
  EXPECT_EQ("name one", failed.hint);
  const Why went_well = Why{}.within("--hub: ");
  EXPECT_TRUE(went_well.ok());
  EXPECT_EQ("", went_well.reason);
}

}  // namespace
