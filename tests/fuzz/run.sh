#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into BUILD_DIR and runs each over its
# corpus for SECONDS. Exits non-zero when a target crashes.
# Usage: tests/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail

build_dir=${1:?usage: run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run.sh BUILD_DIR SECONDS}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=${KIVO_FUZZ_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
targets=(base64_lenient loopback_request safe_file_name command_args)

cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,fuzzer-no-link" \
  -DKIVO_BUILD_FUZZERS=ON >"$build_dir.configure.log" 2>&1 ||
  { cat "$build_dir.configure.log"; exit 1; }
ninja -C "$build_dir" -j2 "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
  binary=$(find "$build_dir" -type f -name "fuzz_$target" -perm -u+x | head -n1)
  # New inputs go to a scratch folder; the checked-in corpus stays as it is.
  scratch="$build_dir/fuzz-work/$target"
  mkdir -p "$scratch" "$build_dir/fuzz-crashes"
  echo "fuzzing $target for ${seconds}s"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build_dir/fuzz-crashes/$target-" \
      "$scratch" "$here/corpus/$target" >"$build_dir/fuzz-$target.log" 2>&1; then
    echo "fuzz $target: passed"
  else
    echo "fuzz $target: FAILED (see $build_dir/fuzz-$target.log)"
    tail -n 40 "$build_dir/fuzz-$target.log"
    status=1
  fi
done
exit $status
