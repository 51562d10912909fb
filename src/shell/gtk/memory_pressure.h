// How eagerly the web view's processes give memory back. Left to WebKit, the thresholds are
// fractions of the machine's whole memory, so on a desktop the web process never feels
// pressure: what a long streamed answer or a bulk body left behind (script heap, decoded
// chunks, caches) stayed allocated for good. A limit a little above what a long chat needs
// makes WebKit collect and release caches once a process grows well past its resting size.
// Each poll stalls the page's thread: in a web process of a long chat (some 250 MiB while an
// answer streams) a frame every poll came 40-65 ms late, so polling every 5 s broke every
// stream up every 5 s. Every 20 s a bulk body's memory still comes back well within a minute.
// No kill threshold is set: a killed web process would lose the page and its unsaved input.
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
};

// The script engine collects its young objects often and the whole heap only once the heap
// has grown well past its size after the last whole collection. A streamed answer makes a
// great deal of garbage that lives just long enough to join the old objects (each version of
// the answer's text, its parsed blocks, the store's copies); once the stream ends nothing
// allocates, no whole collection comes, and the pressure settings above act only when a
// threshold is crossed, which happened during the stream. Measured on the long streamed
// answer: the web process kept 85 MiB more after one and 135 MiB after two, for good, and
// some 10 MiB more compiled code each time. Collecting the whole heap each time keeps it near
// what is alive (35-60 MiB more after one answer, about 65 after two, compiled code flat) at
// no cost to the frames of a stream or to opening a long session. Set before the first web
// process starts, which inherits it; a value already in the environment wins.
inline void collectWholeScriptHeap() { g_setenv("JSC_useGenerationalGC", "0", FALSE); }

/** Settings for a web or network process; free with webkit_memory_pressure_settings_free. */
inline WebKitMemoryPressureSettings* newMemoryPressureSettings() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, MemoryPressure::kLimitMiB);
  webkit_memory_pressure_settings_set_conservative_threshold(settings,
                                                             MemoryPressure::kConservative);
  webkit_memory_pressure_settings_set_strict_threshold(settings, MemoryPressure::kStrict);
  webkit_memory_pressure_settings_set_poll_interval(settings, MemoryPressure::kPollSeconds);
  return settings;
}

}  // namespace kivo::shell
