#!/usr/bin/env bash
# The release package end to end: builds the .deb against the stand-in service
# on loopback, validates it, installs it into this machine, starts the
# installed app under Xvfb, then purges it and checks that nothing is left.
# It installs a system package, so it is meant for test machines (CI runs it
# as root on a throw-away one).
set -euo pipefail
cd "$(dirname "$0")/../.."

preset=package-loopback
build=build/$preset
app_id=app.quillmere.Quillmere
icon_sizes=(16 24 32 48 64 256)
lock=/tmp/quillmere-e2e.lock # the stand-in's fixed port, and dpkg, are one user at a time

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
work=$(mktemp -d)
installed=""

fail() {
  echo "package test: $*" >&2
  exit 1
}

cleanup() {
  if [ -n "$installed" ]; then $sudo dpkg --purge quillmere >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

package_status() {
  dpkg-query -W -f='${Status}' quillmere 2>/dev/null || true
}

echo "== building the package"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
rm -f "$build"/quillmere_*.deb
cpack --preset "$preset" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/quillmere_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack wrote no $deb"

echo "== checking the package's control data"
[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not the project version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libc6; do
  [[ "$depends" =~ (^|, )$library( |,|$) ]] || fail "Depends lacks $library: $depends"
done

echo "== validating the files as a desktop would find them"
dpkg-deb -x "$deb" "$work/tree"
appstreamcli validate-tree --no-net "$work/tree"

# Each screenshot the metainfo names is in the repository, to be published
# with the release, at the size the metainfo gives.
metainfo="$work/tree/usr/share/metainfo/$app_id.metainfo.xml"
sed -nE 's#.*<image [^>]*width="([0-9]+)" height="([0-9]+)">.*/screenshots/([^/<]+)</image>.*#\1 \2 \3#p' "$metainfo" >"$work/screenshots"
[ -s "$work/screenshots" ] || fail "the metainfo names no screenshots"
while read -r width height name; do
  actual=$(identify -format '%wx%h' "packaging/screenshots/$name") || fail "no packaging/screenshots/$name"
  [ "$actual" = "${width}x${height}" ] || fail "screenshot $name is $actual, the metainfo says ${width}x${height}"
done <"$work/screenshots"

expected=(
  /usr/bin/quillmere
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
for size in "${icon_sizes[@]}"; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"

exec 9>>"$lock"
flock -w 1800 9 || fail "waited 30 minutes for $lock"

if [ -n "$(package_status)" ]; then
  echo "purging quillmere left over from an earlier run"
  $sudo dpkg --purge quillmere >/dev/null
fi

echo "== installing"
installed=yes
$sudo dpkg -i "$deb" >/dev/null
[ "$(package_status)" = "install ok installed" ] || fail "dpkg reports '$(package_status)'"
dpkg -L quillmere | sort >"$work/listed"
while read -r path; do [ -d "$path" ] || echo "$path"; done <"$work/listed" >"$work/files"
diff -u "$work/expected" "$work/files" || fail "the installed files are not the expected ones (- expected, + installed)"

[ "$(PATH=/usr/bin:/bin command -v quillmere)" = /usr/bin/quillmere ] || fail "quillmere is not on the system PATH"
[ -x /usr/bin/quillmere ] || fail "/usr/bin/quillmere is not executable"
desktop="/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
appstreamcli validate --no-net "/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<release version=\"$version\"" "/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no release $version"
for size in "${icon_sizes[@]}"; do
  actual=$(identify -format '%wx%h' "/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $actual"
done

echo "== starting the installed app"
QUILLMERE_APP=/usr/bin/quillmere QUILLMERE_DESKTOP_ENTRY="$desktop" QUILLMERE_STANDIN="$PWD/$build/tools/stand-in/quillmere-standin" \
  xvfb-run -a -s "-screen 0 1400x1000x24" node --test tests/package/installed-app.test.mjs 9>&-

echo "== purging"
$sudo dpkg --purge quillmere >/dev/null
installed=""
[ -z "$(package_status)" ] || fail "dpkg still knows quillmere: $(package_status)"
while read -r path; do
  if [ -d "$path" ]; then
    # A folder may stay if something else still needs it.
    [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 || fail "left behind the empty folder $path"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "left behind $path"
  fi
done <"$work/listed"
if ls /var/lib/dpkg/info/quillmere.* >/dev/null 2>&1; then fail "left behind dpkg's records of quillmere"; fi

flock -u 9
echo "package test passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
