// The one message the host sends the module in the page's process; both sides include this.
#pragma once

namespace kivo::shell {

// Asks the page's process to give back the memory it holds beyond what is alive.
inline constexpr const char* kReleaseMemoryMessage = "kivoapi-release-memory";

}  // namespace kivo::shell
