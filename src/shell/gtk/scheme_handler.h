#pragma once

#include <webkit2/webkit2.h>

namespace kivo::shell {

// Serves the embedded page build under kivoapi://localhost and marks the
// scheme secure and CORS-enabled so the page is a secure context with storage.
void registerAppScheme(WebKitWebContext* context);

}  // namespace kivo::shell
