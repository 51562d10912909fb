/*
 * Turns a command name and its arguments into a task on the worker pool. Unknown names and bad
 * arguments are answered directly on the caller's thread. Past that point the call object owns the
 * answer callback, so replies must go through it.
 */
#include "bridge/dispatcher.h"

#include <exception>

namespace kivo::bridge {

Dispatcher::Dispatcher(std::shared_ptr<const CommandTable> table, std::shared_ptr<WorkerPool> pool)
    : table_(std::move(table)), pool_(std::move(pool)) {}

void Dispatcher::dispatch(const std::string& name, Json args, std::shared_ptr<EventSink> events,
                          AnswerCallback answer) const {
  const Command* command = table_->find(name);
  if (!command) {
    answer(Answer{false, nullptr, "command " + name + " not found"});
    return;
  }
  if (auto error = validateArgs(name, command->args, args)) {
    answer(Answer{false, nullptr, *error});
    return;
  }
  Call call(name, std::move(args), std::move(events), std::move(answer));
  // The task holds its own copy of the handler and so does not refer back to the table.
  Handler handler = command->handler;
  pool_->post([handler, call] {
    try {
      handler(call);
    } catch (const std::exception& e) {
      // A handler that throws must still answer, or the page would wait forever.
      call.reject(e.what());
    }
  });
}

}  // namespace kivo::bridge
