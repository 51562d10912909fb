#!/usr/bin/env bash
# Builds everything and runs every suite: C++ (CTest, with bounded fuzz runs),
# the page (type check, lint, Vitest) and the end-to-end tests through the real
# program. Ends with one line adding all suites up; exits non-zero on a failure.
set -uo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
set +e

passed=0
failed=0
skipped=0
failures=()
out="$PWD/build/test-results"

count() { # suite passed failed [skipped]
  passed=$((passed + $2))
  failed=$((failed + $3))
  skipped=$((skipped + ${4:-0}))
  if (($3 > 0)); then failures+=("$1"); fi
  echo "==> $1: $2 passed, $3 failed${4:+, $4 skipped}"
}

check() { # name command...: one pass or fail for a whole check
  local name="$1"
  shift
  if "$@"; then count "$name" 1 0; else count "$name" 0 1; fi
}

set -e
kivo_setup
set +e
echo "==> Building"
if ! kivo_build; then
  echo "build failed"
  echo "0 passed, 1 failed"
  exit 1
fi
mkdir -p "$out"
# The program with the single-service switch off, for the other providers' end-to-end test:
# a second page build linked with the host objects just built, never a second host build.
echo "==> Building the page for every provider"
kivo_build kivoapi-chat-all-providers >"$out/all-providers-build.log" 2>&1 ||
  { tail -20 "$out/all-providers-build.log"; count "all-providers build" 0 1; }

echo "==> C++ tests"
ctest --test-dir build --output-on-failure -j2 --timeout 300 >"$out/ctest.log" 2>&1
ctest_status=$?
grep -E "tests passed|FAILED|Failed|\*\*\*" "$out/ctest.log" | tail -20
summary="$(grep -E '[0-9]+% tests passed' "$out/ctest.log" | tail -1)"
if [[ "$summary" =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
  count "ctest" $((BASH_REMATCH[2] - BASH_REMATCH[1])) "${BASH_REMATCH[1]}"
else
  tail -30 "$out/ctest.log"
  count "ctest" 0 1
fi
((ctest_status != 0)) && [[ ! " ${failures[*]} " =~ " ctest " ]] && count "ctest exit status" 0 1

echo "==> Package"
tests/packaging/check.sh "$PWD/build" >"$out/packaging.log" 2>&1
packaging_status=$?
grep -E '^(not )?ok ' "$out/packaging.log"
pp="$(grep -c '^ok ' "$out/packaging.log")"
pf="$(grep -c '^not ok ' "$out/packaging.log")"
count "packaging" "$pp" "$pf"
((packaging_status != 0 && pf == 0)) && count "packaging exit status" 0 1

if [[ -x tests/fuzz/run.sh ]]; then
  echo "==> Fuzzing (bounded)"
  tests/fuzz/run.sh "$PWD/build-fuzz" "${KIVO_FUZZ_SECONDS:-10}" >"$out/fuzz.log" 2>&1
  fuzz_status=$?
  tail -15 "$out/fuzz.log"
  if ((fuzz_status == 0)); then count "fuzz" 1 0; else count "fuzz" 0 1; fi
fi

echo "==> Page checks"
(cd web && npx tsc -b) >"$out/tsc.log" 2>&1
tsc_status=$?
((tsc_status != 0)) && head -40 "$out/tsc.log"
if ((tsc_status == 0)); then count "typecheck" 1 0; else count "typecheck" 0 1; fi
(cd web && npx eslint --max-warnings=0 src) >"$out/eslint.log" 2>&1
eslint_status=$?
((eslint_status != 0)) && head -40 "$out/eslint.log"
if ((eslint_status == 0)); then count "lint" 1 0; else count "lint" 0 1; fi

echo "==> Page tests"
(cd web && npx vitest run --reporter=dot --reporter=json --outputFile.json="$out/vitest.json") \
  >"$out/vitest.log" 2>&1
vitest_status=$?
tail -15 "$out/vitest.log"
if [[ -s "$out/vitest.json" ]]; then
  read -r vp vf vs < <(node -e '
    const r = require(process.argv[1]);
    console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorTestSuites || 0), r.numPendingTests + (r.numTodoTests || 0));' \
    "$out/vitest.json")
  count "vitest" "$vp" "$vf" "$vs"
  ((vitest_status != 0 && vf == 0)) && count "vitest exit status" 0 1
else
  count "vitest" 0 1
fi

echo "==> End-to-end tests"
node --test --test-concurrency=1 --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$out/e2e.tap" e2e/ >"$out/e2e.log" 2>&1
e2e_status=$?
grep -vE '^\s*$' "$out/e2e.log" | tail -40
if ((e2e_status != 0)) && [[ -s "$out/e2e.tap" ]]; then
  node tools/e2e-failures.mjs "$out/e2e.tap" "$out/e2e.log"
fi
ep="$(grep -E '^# pass ' "$out/e2e.tap" | awk '{print $3}')"
ef="$(grep -E '^# fail ' "$out/e2e.tap" | awk '{print $3}')"
es="$(grep -E '^# skipped ' "$out/e2e.tap" | awk '{print $3}')"
count "e2e" "${ep:-0}" "${ef:-1}" "${es:-0}"
((e2e_status != 0 && ${ef:-1} == 0)) && count "e2e exit status" 0 1

echo
if ((${#failures[@]} > 0)); then echo "Failed suites: ${failures[*]}"; fi
if ((skipped > 0)); then
  echo "$passed passed, $failed failed, $skipped skipped"
else
  echo "$passed passed, $failed failed"
fi
((failed == 0))
