#!/usr/bin/env bash
# Builds KivoAPI Chat and starts it against the local service simulator.
#   ./run.sh                      open the program
#   ./run.sh --screenshot FILE    render the window into a PNG and exit
# Any other arguments go to the program. Set KIVOAPI_SERVICE_ORIGIN to use
# another service instead of the simulator.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

kivo_setup
kivo_build kivoapi-chat kivoapi-sim

sim_pid=""
cleanup() { [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [[ -z "${KIVOAPI_SERVICE_ORIGIN:-}" ]]; then
  sim_log="$(mktemp)"
  # Fresh credentials for the simulator's own WebDAV and Upstash endpoints, so cloud sync can
  # be tried without an outside server.
  dav_password="$(head -c 12 /dev/urandom | base64 | tr -d '/+=')"
  upstash_token="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  ./build/kivoapi-sim --port 0 --webdav-user "demo:$dav_password" \
    --upstash-token "$upstash_token" >"$sim_log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do
    [[ -s "$sim_log" ]] && break
    sleep 0.05
  done
  KIVOAPI_SERVICE_ORIGIN="$(head -n1 "$sim_log")"
  if [[ "$KIVOAPI_SERVICE_ORIGIN" != http* ]]; then
    echo "the service simulator did not start:" >&2
    cat "$sim_log" >&2
    exit 1
  fi
  export KIVOAPI_SERVICE_ORIGIN
  # The simulator signs in at once, so a plain HTTP client can play the browser.
  export BROWSER="${BROWSER:-curl -sL -o /dev/null}"
  echo "==> Service simulator at $KIVOAPI_SERVICE_ORIGIN"
  echo "    Sync (Settings > Config, CORS proxy on, proxy address $KIVOAPI_SERVICE_ORIGIN):"
  echo "    WebDAV endpoint $KIVOAPI_SERVICE_ORIGIN/dav/  user demo  password $dav_password"
  echo "    UpStash endpoint $KIVOAPI_SERVICE_ORIGIN/upstash  token $upstash_token"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec_prefix=(xvfb-run -a -s "-screen 0 1280x800x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" ./build/kivoapi-chat "$@"
