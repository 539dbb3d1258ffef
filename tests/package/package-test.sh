#!/usr/bin/env bash
# The release package end to end: builds the .deb against the stand-in service
# on loopback, validates it, then checks its files and starts its app under
# Xvfb. By default it does so from the package's extracted tree and leaves the
# machine as it found it. Under CI (CI=true), or when asked with
# QUILLMERE_PACKAGE_TEST_INSTALL=1, it installs the package with dpkg instead,
# checks it in place, purges it and checks that nothing is left; a quillmere
# already installed here is never replaced or purged (it then checks the
# extracted tree).
set -euo pipefail
cd "$(dirname "$0")/../.."

preset=package-loopback
package=quillmere
test_name="package test"
app_id=app.quillmere.Quillmere
icon_sizes=(16 24 32 48 64 256)
source tests/package/common.sh

build_package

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
  # A capture taken before the page painted is one flat colour.
  commonest=$(convert "packaging/screenshots/$name" -format %c histogram:info:- | sort -rn | awk 'NR == 1 { print $1 + 0 }')
  ((commonest * 10 < width * height * 9)) || fail "screenshot $name is nearly one colour"
done <"$work/screenshots"

echo "== checking the notices"
doc="$work/tree/usr/share/doc/quillmere"
copyright="$doc/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
  fail "the copyright file is not in Debian's machine-readable format"
# Every npm package in package.json's dependencies is compiled into the app: each has its
# stanza, and each licence named has its text.
for dependency in $(sed -n '/"dependencies": {/,/}/s/^ *"\([^"]*\)": *"[^"]*",\{0,1\}$/\1/p' package.json); do
  grep -qxF "Files: node_modules/$dependency/*" "$copyright" || fail "the copyright file does not list $dependency"
done
for licence in $(sed -n 's/^License: //p' "$copyright" | sort -u); do
  [ "$(grep -c "^License: $licence\$" "$copyright")" -gt 1 ] &&
    awk -v l="License: $licence" '$0 == l { stanza = 1; next } stanza && /^ / { n++ } /^$/ { stanza = 0 } END { exit n < 5 }' "$copyright" ||
    fail "the copyright file has no text for the licence $licence"
done
[ "$(zcat "$doc/changelog.gz" | sed -n '1s/^quillmere (\([^)]*\)).*/\1/p')" = "$version" ] ||
  fail "the changelog's first entry is not version $version"

expected=(
  /usr/bin/quillmere
  "/usr/share/applications/$app_id.desktop"
  "/usr/share/metainfo/$app_id.metainfo.xml"
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  /usr/share/doc/quillmere/copyright
  /usr/share/doc/quillmere/changelog.gz
)
for size in "${icon_sizes[@]}"; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"); done
printf '%s\n' "${expected[@]}" | sort >"$work/expected"

take_lock

if [ -n "$install" ] && [ -n "$(package_status)" ]; then
  echo "quillmere is already installed here ($(package_status)): leaving it alone, checking the extracted tree"
  install=""
fi

if [ -n "$install" ]; then
  echo "== installing"
  installed=yes
  $sudo dpkg -i "$deb" >/dev/null
  [ "$(package_status)" = "install ok installed" ] || fail "dpkg reports '$(package_status)'"
  root=""
  dpkg -L quillmere | sort >"$work/listed"
  while read -r path; do [ -d "$path" ] || echo "$path"; done <"$work/listed" >"$work/files"
  app_path=/usr/bin:/bin
else
  echo "== checking the extracted tree (CI=true or QUILLMERE_PACKAGE_TEST_INSTALL=1 installs it instead)"
  root="$work/tree"
  (cd "$root" && find . ! -type d | sed 's#^\.##' | sort) >"$work/files"
  app_path="$root/usr/bin:/usr/bin:/bin"
fi
diff -u "$work/expected" "$work/files" || fail "the package's files are not the expected ones (- expected, + in the package)"

[ "$(PATH=$app_path command -v quillmere)" = "$root/usr/bin/quillmere" ] || fail "quillmere is not first on the PATH $app_path"
[ -x "$root/usr/bin/quillmere" ] || fail "/usr/bin/quillmere is not executable"
desktop="$root/usr/share/applications/$app_id.desktop"
desktop-file-validate "$desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo has no release $version"
for size in "${icon_sizes[@]}"; do
  actual=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $actual"
done

echo "== starting the packaged app"
QUILLMERE_APP="$root/usr/bin/quillmere" QUILLMERE_DESKTOP_ENTRY="$desktop" QUILLMERE_SYSTEM_PATH="$app_path" \
  QUILLMERE_STANDIN="$PWD/$build/tools/stand-in/quillmere-standin" \
  xvfb-run -a -s "-screen 0 1400x1000x24" tools/node --test tests/package/installed-app.test.mjs 9>&-

if [ -n "$install" ]; then
  purge_and_check "$work/listed"
fi

flock -u 9
echo "package test passed: $(basename "$deb"), $(stat -c %s "$deb") bytes${install:+, installed and purged}"
