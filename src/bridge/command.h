// Commands the page invokes through the host bridge: their argument schema,
// the call object a handler completes, and the table the bridge dispatches on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo::bridge {

using Json = nlohmann::json;

enum class ArgType {
  kString,       // JSON string
  kStringArray,  // JSON array of strings
  kBytes,        // JSON array of integers 0..255
  kHeaderMap,    // JSON object whose values are strings
  kUnsigned,     // non-negative JSON integer (fits in 64 bits)
};

struct ArgSpec {
  std::string key;
  ArgType type;
  bool optional = false;
};

// Receives the events a command emits for the window that invoked it.
// Implementations are thread-safe and deliver events in the order emitted.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // `payloadJson` is the payload already written as JSON text, so hot paths
  // (stream chunks) can format without building a Json tree.
  virtual void emit(std::string_view event, std::string payloadJson) = 0;
};

// Invoked exactly once with the command's answer.
struct Answer {
  bool ok = true;
  Json value;         // when ok
  std::string error;  // when !ok
};
using AnswerCallback = std::function<void(Answer)>;

// One invocation. Copyable; the first resolve/reject wins and later ones are
// ignored, so a handler cannot answer twice by accident.
class Call {
 public:
  Call(std::string name, Json args, std::shared_ptr<EventSink> events, AnswerCallback answer);

  const std::string& name() const;
  const Json& args() const;
  const std::shared_ptr<EventSink>& events() const;

  // Typed access to arguments that the schema has already validated.
  std::string str(std::string_view key) const;
  std::optional<std::string> optStr(std::string_view key) const;
  std::vector<std::string> strings(std::string_view key) const;
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  std::vector<std::pair<std::string, std::string>> headers(std::string_view key) const;
  std::uint64_t uint(std::string_view key) const;
  std::optional<std::uint64_t> optUint(std::string_view key) const;

  void resolve(Json value) const;
  void reject(std::string error) const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

using Handler = std::function<void(Call)>;

struct Command {
  std::string name;
  std::vector<ArgSpec> args;
  // Runs on a worker thread. Must not block for long: waiting on the network
  // goes through the HTTP engine's callbacks, not a parked thread.
  Handler handler;
};

// Checks `args` against `spec` key by key in table order. Returns the error
// text the page receives, or nullopt when the arguments are usable. Extra keys
// are ignored; an absent or null optional key is fine.
std::optional<std::string> validateArgs(const std::string& command,
                                        const std::vector<ArgSpec>& spec, const Json& args);

class CommandTable {
 public:
  void add(Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace kivo::bridge
