/*
 * Checks the arguments of a page command, gives handlers typed access to them and carries the
 * answer back. Copies of a call share one state, so whichever copy answers first, on whatever
 * thread, settles the invocation. validateArgs has to pass before the typed getters are used,
 * because the getters for required keys dereference the lookup without a check. The command table
 * maps names to a schema and a handler.
 */
#include "bridge/command.h"

#include <atomic>
#include <mutex>

namespace kivo::bridge {

struct Call::State {
  std::string name;
  Json args;
  std::shared_ptr<EventSink> events;
  AnswerCallback answer;
  // Atomic because copies of the call may be answered from different threads at the same moment.
  std::atomic<bool> answered{false};
};

Call::Call(std::string name, Json args, std::shared_ptr<EventSink> events, AnswerCallback answer)
    : state_(std::make_shared<State>()) {
  state_->name = std::move(name);
  state_->args = std::move(args);
  state_->events = std::move(events);
  state_->answer = std::move(answer);
}

const std::string& Call::name() const { return state_->name; }
const Json& Call::args() const { return state_->args; }
const std::shared_ptr<EventSink>& Call::events() const { return state_->events; }

namespace {

// Treats non-object arguments, an absent key and an explicit null alike, so null counts as missing
// for a required key and as not given for an optional one.
const Json* member(const Json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return nullptr;
  return &*it;
}

const char* typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    case Json::value_t::number_float:
      return "floating point";
    default:
      return "integer";
  }
}

std::string describe(const Json& value) {
  std::string shown = value.dump();
  // Keeps the quoted value within 40 bytes: the first 37 plus three dots.
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  return std::string(typeName(value)) + " `" + shown + "`";
}

bool isByte(const Json& v) {
  // The unsigned test comes first because is_number_integer is also true for unsigned values, and
  // one above the int64 range must not be read as signed.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 255;
  if (v.is_number_integer()) {
    auto n = v.get<std::int64_t>();
    return n >= 0 && n <= 255;
  }
  return false;
}

// Returns the reader's complaint about `value`, or empty when it fits `type`.
std::string typeError(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::kString:
      if (!value.is_string()) return "invalid type: " + describe(value) + ", expected a string";
      return {};
    case ArgType::kUnsigned:
      if (value.is_number_unsigned()) return {};
      // Json built in code may hold a non-negative number as signed, so that form is accepted too.
      // -1 is reported as an invalid value, 1.5 as an invalid type.
      if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return {};
      if (value.is_number_integer())
        return "invalid value: " + describe(value) + ", expected an unsigned integer";
      return "invalid type: " + describe(value) + ", expected an unsigned integer";
    case ArgType::kStringArray:
      if (!value.is_array()) return "invalid type: " + describe(value) + ", expected a sequence";
      for (const auto& item : value)
        if (!item.is_string()) return "invalid type: " + describe(item) + ", expected a string";
      return {};
    case ArgType::kBytes:
      if (!value.is_array()) return "invalid type: " + describe(value) + ", expected a sequence";
      // Stops at the first bad item; 256 gives "invalid value: integer `256`, expected u8".
      for (const auto& item : value)
        if (!isByte(item)) return "invalid value: " + describe(item) + ", expected u8";
      return {};
    case ArgType::kHeaderMap:
      if (!value.is_object()) return "invalid type: " + describe(value) + ", expected a map";
      for (const auto& [k, item] : value.items())
        if (!item.is_string()) return "invalid type: " + describe(item) + ", expected a string";
      return {};
  }
  return "unknown argument type";
}

}  // namespace

std::optional<std::string> validateArgs(const std::string& command,
                                        const std::vector<ArgSpec>& spec, const Json& args) {
  // Null arguments are let through here: a command without required keys accepts them, and others
  // report their first required key as missing.
  if (!args.is_object() && !args.is_null())
    return "invalid args for command " + command + ": expected an object, got " + describe(args);
  for (const auto& arg : spec) {
    const Json* value = member(args, arg.key);
    if (!value) {
      // Only absence is excused; an optional key holding a wrong type is still an error.
      if (arg.optional) continue;
      return "command " + command + " missing required key " + arg.key;
    }
    std::string error = typeError(*value, arg.type);
    if (!error.empty())
      return "invalid args `" + arg.key + "` for command `" + command + "`: " + error;
  }
  return std::nullopt;
}

std::string Call::str(std::string_view key) const {
  // `key` must be a required string in the command's schema, otherwise this dereferences a null
  // pointer.
  return member(args(), key)->get<std::string>();
}

std::optional<std::string> Call::optStr(std::string_view key) const {
  const Json* v = member(args(), key);
  if (!v) return std::nullopt;
  return v->get<std::string>();
}

std::vector<std::string> Call::strings(std::string_view key) const {
  return member(args(), key)->get<std::vector<std::string>>();
}

std::vector<std::uint8_t> Call::bytes(std::string_view key) const {
  const Json& array = *member(args(), key);
  std::vector<std::uint8_t> out;
  out.reserve(array.size());
  // The schema check has limited each item to 0..255, so the narrowing cast loses nothing.
  for (const auto& item : array)
    out.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
  return out;
}

std::vector<std::pair<std::string, std::string>> Call::headers(std::string_view key) const {
  std::vector<std::pair<std::string, std::string>> out;
  // Json keeps object keys in a sorted map, so headers come out ordered by name, not as the page
  // wrote them.
  for (const auto& [name, value] : member(args(), key)->items())
    out.emplace_back(name, value.get<std::string>());
  return out;
}

std::uint64_t Call::uint(std::string_view key) const {
  return member(args(), key)->get<std::uint64_t>();
}

std::optional<std::uint64_t> Call::optUint(std::string_view key) const {
  const Json* v = member(args(), key);
  if (!v) return std::nullopt;
  return v->get<std::uint64_t>();
}

void Call::resolve(Json value) const {
  // exchange returns the old flag, so of two racing answers exactly one sees false and reaches the
  // callback. reject uses the same flag.
  if (state_->answered.exchange(true)) return;
  state_->answer(Answer{true, std::move(value), {}});
}

void Call::reject(std::string error) const {
  if (state_->answered.exchange(true)) return;
  state_->answer(Answer{false, nullptr, std::move(error)});
}

bool Call::answered() const { return state_->answered.load(); }

void CommandTable::add(Command command) {
  // The name is copied out first because the whole command is moved into the map. Adding a name
  // again replaces the earlier command.
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, command] : commands_) out.push_back(name);
  return out;
}

}  // namespace kivo::bridge
