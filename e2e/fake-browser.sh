#!/usr/bin/env bash
# Stands in for the user's browser in end-to-end runs: records each URL the
# program opens and, for pages of the local simulator, visits them the way a
# person would (the simulator signs in at once and redirects to the program).
url="$1"
[[ -n "${KIVO_E2E_BROWSER_LOG:-}" ]] && printf '%s\n' "$url" >>"$KIVO_E2E_BROWSER_LOG"
if [[ -n "${KIVO_E2E_SIM_ORIGIN:-}" && "$url" == "$KIVO_E2E_SIM_ORIGIN"* ]]; then
  curl -sL -o /dev/null --max-time 30 "$url" &
fi
exit 0
