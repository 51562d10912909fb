// Arguments as the page sends them: any JSON is either refused by the schema
// check or readable by every typed getter the command uses.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bridge/command.h"
#include "commands/command_table.h"

using kivo::bridge::ArgType;
using kivo::bridge::Json;

// Tries each parsed input against every command's schema, whichever command it might have been
// meant for. Getter results are dropped, because the finding would be a crash or an escaping
// exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Json args = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr,
                          /*allow_exceptions=*/false);
  // Text that is not JSON is skipped; values other than objects still go to the schema check.
  if (args.is_discarded()) return 0;
  for (const auto& [name, schema] : kivo::commandSchemas()) {
    if (auto error = kivo::bridge::validateArgs(name, schema, args)) {
      // A refusal must carry a message.
      if (error->empty()) std::abort();
      continue;
    }
    // The sink can be null and the callback empty because no command is run, only the getters.
    kivo::bridge::Call call(name, args, nullptr, [](kivo::bridge::Answer) {});
    for (const auto& arg : schema) {
      switch (arg.type) {
        case ArgType::kString:
          // Optional arguments may be absent, so they are read through the getters meant for that.
          if (arg.optional)
            call.optStr(arg.key);
          else
            call.str(arg.key);
          break;
        case ArgType::kStringArray:
          call.strings(arg.key);
          break;
        case ArgType::kBytes:
          call.bytes(arg.key);
          break;
        case ArgType::kHeaderMap:
          call.headers(arg.key);
          break;
        case ArgType::kUnsigned:
          if (arg.optional)
            call.optUint(arg.key);
          else
            call.uint(arg.key);
          break;
      }
    }
  }
  return 0;
}
