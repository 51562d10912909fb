// How eagerly the web view's processes give memory back. Left to WebKit, the thresholds are
// fractions of the machine's whole memory, so on a desktop the web process never feels
// pressure: what a long streamed answer or a bulk body left behind (script heap, decoded
// chunks, caches) stayed allocated for good. A limit a little above what a long chat needs
// makes WebKit collect and release caches once a process grows well past its resting size.
// Each poll stalls the page's thread, released or not: WebKit reads the process's whole
// /proc/self/smaps, some 2,600 mappings in the web process of a long chat, so a frame every
// poll came 40-65 ms late. Every 20 s a bulk body's memory still comes back well within a
// minute. With the page's module, which gives memory back once the page goes quiet after a
// stream or a bulk body (page_memory.h), the web process polls only as a last resort, so that
// a stream is not broken up every 20 s. No kill threshold is set: a killed web process would
// lose the page and its unsaved input.
#pragma once

#include <webkit2/webkit2.h>

namespace kivo::shell {

struct MemoryPressure {
  static constexpr guint kLimitMiB = 768;
  // Releasing starts at about 190 MiB (caches, a garbage collection) and turns critical
  // (every cache, a full collection) at about 300 MiB.
  static constexpr double kConservative = 0.25;
  static constexpr double kStrict = 0.4;
  static constexpr double kPollSeconds = 20.0;
  static constexpr double kPollSecondsBesidePageModule = 300.0;
};

// The engine's collector is left as it is: collecting the whole heap every time
// (JSC_useGenerationalGC=0) kept less after an answer, but with it the first open of a long
// chat after start took 300-440 ms in four starts of seven, against about 140 ms in six of
// seven without it.

/** Settings for a web or network process; free with webkit_memory_pressure_settings_free. */
inline WebKitMemoryPressureSettings* newMemoryPressureSettings(
    double pollSeconds = MemoryPressure::kPollSeconds) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, MemoryPressure::kLimitMiB);
  webkit_memory_pressure_settings_set_conservative_threshold(settings,
                                                             MemoryPressure::kConservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings, MemoryPressure::kStrict);
  webkit_memory_pressure_settings_set_poll_interval(settings, pollSeconds);
  return settings;
}

}  // namespace kivo::shell
