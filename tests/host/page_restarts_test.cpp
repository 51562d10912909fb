#include "shell/page_restarts.h"

#include <gtest/gtest.h>

namespace kivo::shell {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(PageRestarts, LoadsAtOnceThenLaterWhileTheEndsKeepComing) {
  PageRestarts restarts;
  const auto start = PageRestarts::Clock::time_point{} + seconds(1000);
  struct Case {
    seconds at;
    milliseconds wait;
  } cases[] = {
      {seconds(0), milliseconds(0)}, {seconds(5), seconds(2)},    {seconds(20), seconds(10)},
      {seconds(40), seconds(60)},    {seconds(110), seconds(60)},  // four ends in the last two
                                                                   // minutes: the longest wait
                                                                   // holds
  };
  for (const auto& c : cases)
    EXPECT_EQ(restarts.afterEnd(start + c.at), c.wait) << "end at +" << c.at.count() << " s";
}

TEST(PageRestarts, ForgetsEndsOlderThanTwoMinutes) {
  PageRestarts restarts;
  const auto start = PageRestarts::Clock::time_point{} + seconds(1000);
  EXPECT_EQ(restarts.afterEnd(start), milliseconds(0));
  EXPECT_EQ(restarts.afterEnd(start + seconds(1)), seconds(2));
  // A page that then ran well for longer than the memory starts over with an immediate load.
  EXPECT_EQ(restarts.afterEnd(start + seconds(1) + PageRestarts::kMemory + seconds(1)),
            milliseconds(0));
}

}  // namespace
}  // namespace kivo::shell
