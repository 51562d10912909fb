#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as an installed system would see it,
# without installing it: unpacked into a scratch root, the desktop files validated, the unpacked
# program started under Xvfb. Prints one "ok - …" or "not ok - …" line per check.
# usage: tests/packaging/check.sh [BUILD_DIR]
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

app_id=com.kivoapi.chat
version="$(sed -n 's/^project(kivoapi_chat VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
deb="$build/package/kivoapi-chat_${version}_$(dpkg --print-architecture).deb"
unpacked="$work/root"
failed=0

# check NAME COMMAND...: runs the command, its output shown only when it fails.
check() {
  local name="$1"
  shift
  if "$@" >"$work/check.log" 2>&1; then
    echo "ok - $name"
  else
    echo "not ok - $name"
    sed 's/^/    /' "$work/check.log" | tail -25
    failed=1
  fi
}

build_package() {
  rm -f "$deb"
  (cd "$build" && cpack -G DEB) && [[ -f "$deb" ]]
}

# The package's own files, nothing else of the build (tests, simulator, static libraries) among them.
package_contents() {
  local expected=(
    "./usr/bin/kivoapi-chat"
    "./usr/lib/kivoapi-chat/web-extensions/libkivoapi-page.so"
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  )
  for size in 16 32 48 64 128 256 512; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  done
  diff <(printf '%s\n' "${expected[@]}" | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort)
}

# Dependencies found by the library scan carry versions; the program cannot start without these.
scanned_dependencies() {
  local depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  echo "Depends: $depends"
  for library in 'libwebkit2gtk-4.1-0 (>=' 'libgtk-3-0 (>=' 'libcurl4 (>=' 'libc6 (>='; do
    [[ "$depends" == *"$library"* ]] || return 1
  done
}

icon_sizes() {
  for size in 16 32 48 64 128 256 512; do
    local icon="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    file "$icon" | grep -q "PNG image data, $size x $size," || {
      file "$icon"
      return 1
    }
  done
}

# The entry starts the installed program, shows the installed icon and claims the window class
# the program sets (checked against a running window below).
desktop_entry_fields() {
  local entry="$unpacked/usr/share/applications/$app_id.desktop"
  local exec
  exec="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  [[ -x "$unpacked/usr/bin/$exec" ]] &&
    grep -qx "Icon=$app_id" "$entry" &&
    grep -qx "StartupWMClass=$app_id" "$entry" &&
    grep -q '^Comment\[vi\]=' "$entry"
}

metainfo_release() {
  grep -q "<release version=\"$version\"" "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
}

start_display() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 150); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  [[ -s "$work/display" ]] || return 1
  export DISPLAY=":$(head -1 "$work/display")"
}

program_env() {
  env -u WAYLAND_DISPLAY -u DESKTOP_STARTUP_ID HOME="$work/home" \
    KIVOAPI_SERVICE_ORIGIN=http://127.0.0.1:9 "$@"
}

version_line() {
  [[ "$(program_env "$unpacked/usr/bin/kivoapi-chat" --version)" == "KivoAPI Chat $version" ]]
}

screenshot_not_blank() {
  program_env timeout 60 "$unpacked/usr/bin/kivoapi-chat" --data-dir "$work/shot-data" \
    --screenshot "$work/shot.png" || return 1
  NODE_PATH="$root/e2e/node_modules" node -e '
    const { PNG } = require("pngjs");
    const png = PNG.sync.read(require("fs").readFileSync(process.argv[1]));
    const colours = new Set();
    for (let i = 0; i < png.data.length; i += 4 * 97) colours.add(png.data.readUInt32BE(i));
    console.log(`${png.width}x${png.height}, ${colours.size} colours`);
    process.exit(colours.size > 20 ? 0 : 1);' "$work/shot.png"
}

window_class() {
  # Started directly (not through a function) so that $! is the program's own process.
  env -u WAYLAND_DISPLAY -u DESKTOP_STARTUP_ID HOME="$work/home" \
    KIVOAPI_SERVICE_ORIGIN=http://127.0.0.1:9 "$unpacked/usr/bin/kivoapi-chat" \
    --data-dir "$work/run-data" &
  app_pid=$!
  local window=""
  for _ in $(seq 100); do
    window="$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^KivoAPI Chat$' 2>/dev/null)"
    [[ -n "$window" ]] && break
    sleep 0.1
  done
  [[ -n "$window" ]] || return 1
  local class
  class="$(xprop -id "$window" WM_CLASS)"
  echo "$class"
  [[ "$class" == "WM_CLASS(STRING) = \"$app_id\", \"$app_id\"" ]]
}

# The installed program finds its module in its library folder and the page's process loads it
# (that module gives back the memory a long answer took).
page_module_loaded() {
  [[ -n "$app_pid" ]] || return 1
  local module="$unpacked/usr/lib/kivoapi-chat/web-extensions/libkivoapi-page.so"
  for _ in $(seq 100); do
    for child in $(pgrep -P "$app_pid"); do
      grep -qF "$module" "/proc/$child/maps" 2>/dev/null && return 0
    done
    sleep 0.1
  done
  pgrep -a -P "$app_pid"
  return 1
}

stop_program() {
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

check "the package builds as $(basename "$deb")" build_package
if [[ ! -f "$deb" ]]; then exit 1; fi
check "it holds the program, its module, the desktop entry, the metainfo and the icons, nothing else" \
  package_contents
check "its dependencies come from the library scan" scanned_dependencies
check "it unpacks" dpkg-deb -x "$deb" "$unpacked"
check "the desktop entry is valid" desktop-file-validate "$unpacked/usr/share/applications/$app_id.desktop"
check "the desktop entry starts the program with its icon and window class" desktop_entry_fields
check "the metainfo is valid" appstreamcli validate --no-net \
  "$unpacked/usr/share/metainfo/$app_id.metainfo.xml"
check "the metainfo names this release" metainfo_release
check "the icons have their sizes" icon_sizes
check "the unpacked program prints its version" version_line
check "a display for the program" start_display
check "the unpacked program renders a screenshot that is not blank" screenshot_not_blank
check "its window carries the desktop entry's class" window_class
check "its page's process loads the program's module" page_module_loaded
[[ -n "$app_pid" ]] && stop_program
exit "$failed"
