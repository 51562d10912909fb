// Download names come from the service: whatever they hold, the result must be
// one plain name inside the chosen folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/safe_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name =
      kivo::safeFileName(std::string_view(reinterpret_cast<const char*>(data), size));
  if (name.empty() || name == "." || name == "..") std::abort();
  if (name.find_first_of(std::string("/\\\"*:<>?|\0", 10)) != std::string::npos) std::abort();
  if (name.front() == ' ' || name.back() == ' ') std::abort();
  return 0;
}
