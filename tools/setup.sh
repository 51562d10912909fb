#!/usr/bin/env bash
# Installs what building, running and testing need, when it is missing.
# Sourced by run.sh and test.sh; safe to run again (a second run only checks).
set -euo pipefail

KIVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

KIVO_DEBIAN_PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libwebkit2gtk-4.1-dev libnotify-dev libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev
  libcpp-httplib-dev zlib1g-dev libpng-dev libjpeg-dev libwebp-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth webkit2gtk-driver xdotool x11-utils libx11-protocol-perl dbus-daemon libglib2.0-bin
  python3-gi
  dpkg-dev file librsvg2-bin desktop-file-utils appstream
  fonts-noto-core fonts-noto-color-emoji python3-fonttools curl
  libreoffice-writer libreoffice-calc libreoffice-impress libreoffice-draw poppler-utils
)

kivo_missing_packages() {
  local missing=()
  for pkg in "${KIVO_DEBIAN_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

kivo_install_debian_packages() {
  local missing
  missing="$(kivo_missing_packages)"
  [[ -z "$missing" ]] && return 0
  echo "==> Installing Debian packages: $missing"
  local sudo=""
  [[ "$(id -u)" != 0 ]] && sudo="sudo"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

kivo_install_node() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "==> Installing Node.js"
    local sudo=""
    [[ "$(id -u)" != 0 ]] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq nodejs npm >/dev/null
  fi
}

# npm ci when node_modules is missing or older than the lock file.
kivo_npm_ci() {
  local dir="$1"
  [[ -f "$dir/package-lock.json" ]] || return 0
  local stamp="$dir/node_modules/.kivo-installed"
  if [[ ! -f "$stamp" || "$dir/package-lock.json" -nt "$stamp" ]]; then
    echo "==> npm ci in ${dir#"$KIVO_ROOT"/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
}

kivo_setup() {
  kivo_install_debian_packages
  kivo_install_node
  kivo_npm_ci "$KIVO_ROOT/web"
  kivo_npm_ci "$KIVO_ROOT/e2e"
}

# Configures (once) and builds the program, the simulator and the tests.
kivo_build() {
  local build="$KIVO_ROOT/build"
  if [[ ! -f "$build/build.ninja" ]]; then
    cmake -S "$KIVO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  ninja -C "$build" -j "$(nproc)" "$@"
}
