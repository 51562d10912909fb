/*
 * Feeds a MemoryReleaseSchedule made-up time points, so nothing here sleeps. Delivered bytes add
 * up until they reach kWorthBytes; from then on dueIn gives the time left before a release, and
 * without enough bytes it gives no value. Later deliveries and user input can push that moment
 * back, and released() starts the count again.
 */
#include "shell/memory_release_schedule.h"

#include <gtest/gtest.h>

namespace kivo::shell {
namespace {

using std::chrono::seconds;
using Schedule = MemoryReleaseSchedule;

const auto kStart = Schedule::Clock::time_point{} + seconds(1000);

TEST(MemoryReleaseSchedule, WaitsForAQuietSpellAfterEnoughEvents) {
  Schedule schedule;
  EXPECT_FALSE(schedule.dueIn(kStart)) << "nothing delivered yet";
  schedule.eventsDelivered(Schedule::kWorthBytes - 1, kStart);
  EXPECT_FALSE(schedule.dueIn(kStart + seconds(60))) << "too little to be worth a stall";

  // This one byte completes kWorthBytes at +10 s. The quiet spell is five seconds, so the release
  // falls at +15 s and four seconds remain at +11 s.
  schedule.eventsDelivered(1, kStart + seconds(10));
  EXPECT_EQ(schedule.dueIn(kStart + seconds(11)), seconds(4));
  schedule.eventsDelivered(100, kStart + seconds(12));  // the stream goes on: the wait restarts
  EXPECT_EQ(schedule.dueIn(kStart + seconds(13)), seconds(4));
  EXPECT_EQ(schedule.dueIn(kStart + seconds(17)), Schedule::Clock::duration::zero());
  EXPECT_EQ(schedule.dueIn(kStart + seconds(90)), Schedule::Clock::duration::zero())
      << "a timer that fired late still releases";

  schedule.released();
  EXPECT_FALSE(schedule.dueIn(kStart + seconds(90))) << "released: nothing until more events";
  schedule.eventsDelivered(Schedule::kWorthBytes, kStart + seconds(100));
  EXPECT_EQ(schedule.dueIn(kStart + seconds(100)), seconds(5));
}

// The release waits for the later of two moments: the end of the spell at +5 s and three seconds
// after the last input. Input at +4 s moves it to +7 s, which is two seconds away at +5 s.
TEST(MemoryReleaseSchedule, StaysClearOfTheUsersInput) {
  Schedule schedule;
  schedule.eventsDelivered(Schedule::kWorthBytes, kStart);
  struct Case {
    seconds inputAt;
    seconds askedAt;
    seconds dueIn;
  } cases[] = {
      {seconds(1), seconds(2), seconds(3)},   // input during the quiet spell: the spell decides
      {seconds(4), seconds(5), seconds(2)},   // input just before it ends: three seconds after
      {seconds(8), seconds(9), seconds(2)},   // input after the spell
      {seconds(8), seconds(11), seconds(0)},  // and long enough after it
  };
  for (const auto& c : cases) {
    schedule.userInput(kStart + c.inputAt);
    EXPECT_EQ(schedule.dueIn(kStart + c.askedAt), c.dueIn)
        << "input at +" << c.inputAt.count() << " s, asked at +" << c.askedAt.count() << " s";
  }
}

}  // namespace
}  // namespace kivo::shell
