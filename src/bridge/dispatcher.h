// Routes one bridge call to its command: unknown names and unusable arguments
// are answered at once; everything else runs on the worker pool.
#pragma once

#include <memory>
#include <string>

#include "bridge/command.h"
#include "bridge/worker_pool.h"

namespace kivo::bridge {

class Dispatcher {
 public:
  Dispatcher(std::shared_ptr<const CommandTable> table, std::shared_ptr<WorkerPool> pool);

  // `args` is the call's argument object. `answer` is called exactly once,
  // from any thread.
  void dispatch(const std::string& name, Json args, std::shared_ptr<EventSink> events,
                AnswerCallback answer) const;

 private:
  std::shared_ptr<const CommandTable> table_;
  std::shared_ptr<WorkerPool> pool_;
};

}  // namespace kivo::bridge
