/*
 * Runs commands through the dispatcher with real worker threads and checks what comes back. A call
 * is looked up by name, its arguments are validated, and its handler then answers through a
 * callback. A failure at any of these steps must also arrive as an answer, since the caller waits
 * for one.
 */
#include "bridge/dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace kivo::bridge {
namespace {

using namespace std::chrono_literals;

// `echo` has one required key, so it can show both a good call and a validation error; `throws`
// never answers by itself.
std::shared_ptr<CommandTable> table() {
  auto t = std::make_shared<CommandTable>();
  t->add({"echo", {{"text", ArgType::kString}}, [](Call c) { c.resolve(c.str("text")); }});
  t->add({"throws", {}, [](Call) { throw std::runtime_error("handler failed"); }});
  return t;
}

// Turns the callback into a return value. The callback refers to the local promise, so this
// function must wait before it returns. A promise accepts one value, so a second answer would
// throw.
Answer run(const Dispatcher& d, const std::string& name, Json args) {
  std::promise<Answer> promise;
  d.dispatch(name, std::move(args), nullptr, [&](Answer a) { promise.set_value(std::move(a)); });
  auto future = promise.get_future();
  EXPECT_EQ(future.wait_for(5s), std::future_status::ready);
  return future.get();
}

TEST(Dispatcher, RoutesByExactNameAndRejectsOthersBeforeRunning) {
  Dispatcher d(table(), std::make_shared<WorkerPool>(2));
  Answer ok = run(d, "echo", {{"text", "hi"}, {"extra", true}});
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.value, "hi");

  Answer unknown = run(d, "ping", Json::object());
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.error, "command ping not found");
  // Names are compared with case: "Echo" does not find "echo".
  EXPECT_EQ(run(d, "Echo", {{"text", "x"}}).error, "command Echo not found");

  Answer missing = run(d, "echo", Json::object());
  EXPECT_EQ(missing.error, "command echo missing required key text");
}

// The exception's text becomes the error of the answer. Otherwise the caller would wait forever
// for a handler that has already ended.
TEST(Dispatcher, HandlerThatThrowsStillAnswers) {
  Dispatcher d(table(), std::make_shared<WorkerPool>(1));
  Answer a = run(d, "throws", Json::object());
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.error, "handler failed");
}

// A slow call must not hold back a quick one: answers come in completion order.
TEST(Dispatcher, AnswersInCompletionOrder) {
  auto t = std::make_shared<CommandTable>();
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  t->add({"slow", {}, [&](Call c) {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return release; });
            c.resolve("slow");
          }});
  t->add({"fast", {}, [](Call c) { c.resolve("fast"); }});
  // Two workers are needed: `slow` blocks one until it is released, and with a single worker
  // `fast` would sit behind it.
  Dispatcher d(t, std::make_shared<WorkerPool>(2));
  std::vector<std::string> order;
  std::mutex orderMutex;
  std::promise<void> both;
  // Answers may come from different threads, so the list is guarded. The second answer fulfils the
  // promise, which tells the test that the list is complete.
  auto record = [&](Answer a) {
    std::lock_guard lock(orderMutex);
    order.push_back(a.value.get<std::string>());
    if (order.size() == 2) both.set_value();
  };
  d.dispatch("slow", Json::object(), nullptr, record);
  d.dispatch("fast", Json::object(), nullptr, record);
  // Waits up to 200 x 5 ms, about one second, for a first answer and then goes on regardless. If
  // `fast` were held back, the test would thus reach its order check instead of hanging.
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard lock(orderMutex);
      if (!order.empty()) break;
    }
    std::this_thread::sleep_for(5ms);
  }
  {
    // The flag is set under the mutex the handler waits with, so the change cannot slip in between
    // its check and its sleep.
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  ASSERT_EQ(both.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

}  // namespace
}  // namespace kivo::bridge
