# Sources of the service commands (paths relative to src/), added to kivo_commands.
list(APPEND KIVO_COMMAND_SOURCES
  net/http_engine.cpp
  net/response_head_parser.cpp
  net/pinned_client.cpp
  net/http_syntax.cpp
  net/fetch_whole.cpp
  utf8_text.cpp
  stream_events.cpp
  stream.cpp
  service_text.cpp
  service_exchange.cpp
  base64_lenient.cpp
  multipart.cpp
  safe_file_name.cpp
  files.cpp
  file_download.cpp
  file_upload.cpp
  upload.cpp
  browser.cpp
  loopback_request.cpp
  loopback_listener.cpp
  device_auth.cpp)
