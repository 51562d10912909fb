// What a browser (or anything else on this machine) sends to the device-login
// listener: reading the head and the query must hold for any bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "loopback/request.h"
#include "text/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view received(reinterpret_cast<const char*>(data), size);
  auto length = kivo::requestHeadLength(received);
  if (length && *length > size) std::abort();
  auto parsed = kivo::parseLoopbackRequest(received.substr(0, length.value_or(size)));
  // Code and state go into JSON and to the service: they must be valid text.
  if (parsed) {
    if (parsed->code && !kivo::isValidUtf8(*parsed->code)) std::abort();
    if (!kivo::isValidUtf8(parsed->state)) std::abort();
  }
  if (!kivo::isValidUtf8(kivo::decodeQueryComponent(received))) std::abort();
  return 0;
}
