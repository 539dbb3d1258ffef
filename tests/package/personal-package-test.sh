#!/usr/bin/env bash
# The personal edition's package from install to a found player: builds the
# .deb, checks its files and its systemd user units, then does what a player
# does (personal-app.test.mjs): the service started by its socket as the user
# unit says, the missing-key message in the app under Xvfb, the key set, a
# Riot stand-in player found through the service. By default it works on the
# package's extracted tree and leaves the machine as it found it. Under CI
# (CI=true), or when asked with QUILLMERE_PACKAGE_TEST_INSTALL=1, it installs
# the package with dpkg instead, runs the same steps on the installed files,
# purges it and checks that nothing of the system's is left while the
# player's key and data stay; a quillmere or quillmere-personal already
# installed here is never replaced or purged (the extracted tree is checked).
# QUILLMERE_SHOTS=folder keeps the two screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."

preset=personal
build=build/$preset
package=quillmere-personal
lock=/tmp/quillmere-e2e.lock # dpkg, and Xvfb displays, are one user at a time

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
work=$(mktemp -d)
installed=""
install=""
if [ "${CI:-}" = true ] || [ "${QUILLMERE_PACKAGE_TEST_INSTALL:-}" = 1 ]; then install=yes; fi

fail() {
  echo "personal package test: $*" >&2
  exit 1
}

cleanup() {
  if [ -n "$installed" ]; then $sudo dpkg --purge "$package" >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

package_status() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true
}

echo "== building the package"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
cmake --build "$build" --target quillmere-riot-standin -j "$(nproc)"
rm -f "$build/${package}"_*.deb
cpack --preset "$preset" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/${package}_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack wrote no $deb"

echo "== checking the package"
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "wrong package name"
[[ "$(dpkg-deb -f "$deb" Conflicts)" =~ (^|, )quillmere($|,| ) ]] || fail "it does not conflict with quillmere"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libwebkit2gtk-4.1-0 libcurl4 libsqlite3-0; do
  [[ "$depends" =~ (^|, )$library( |,|$) ]] || fail "Depends lacks $library: $depends"
done
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
units=usr/lib/systemd/user
for file in usr/bin/quillmere usr/bin/quillmere-service; do [ -x "$tree/$file" ] || fail "no /$file"; done
[ "$(readlink "$tree/$units/sockets.target.wants/quillmere-service.socket")" = ../quillmere-service.socket ] ||
  fail "the socket is not enabled for every user"
grep -qx 'ListenStream=%t/quillmere/service.sock' "$tree/$units/quillmere-service.socket" ||
  fail "the socket unit does not listen where the app connects"
tests/package/verify-user-units.sh "$tree/usr/bin/quillmere-service" "$tree/$units/quillmere-service.socket" \
  "$tree/$units/quillmere-service.service"

exec 9>>"$lock"
flock -w 1800 9 || fail "waited 30 minutes for $lock"

root=$tree
if [ -n "$install" ]; then
  if [ -n "$(package_status quillmere)$(package_status "$package")" ]; then
    echo "a Quillmere package is already installed here: leaving it alone, checking the extracted tree"
  else
    echo "== installing"
    installed=yes
    $sudo dpkg -i "$deb" >/dev/null
    [ "$(package_status "$package")" = "install ok installed" ] || fail "dpkg reports '$(package_status "$package")'"
    dpkg -L "$package" | sort >"$work/listed"
    root=""
  fi
fi

echo "== a player's session"
home="$work/home"
mkdir -p "$home"
[ -z "${QUILLMERE_SHOTS:-}" ] || mkdir -p "$QUILLMERE_SHOTS"
QUILLMERE_ROOT="$root" QUILLMERE_HOME="$home" QUILLMERE_RIOT_STANDIN="$PWD/$build/service/quillmere-riot-standin" \
  xvfb-run -a -s "-screen 0 1400x1000x24" node --test tests/package/personal-app.test.mjs 9>&-
[ "$(stat -c %a "$home/.config/quillmere/riot.key")" = 600 ] || fail "the key file is not the player's alone"
[ -f "$home/.local/share/quillmere/quillmere.db" ] || fail "the service kept no database in the player's data folder"

if [ -n "$installed" ]; then
  echo "== purging"
  $sudo dpkg --purge "$package" >/dev/null
  installed=""
  [ -z "$(package_status "$package")" ] || fail "dpkg still knows $package: $(package_status "$package")"
  while read -r path; do
    if [ -d "$path" ]; then
      [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 || fail "left behind the empty folder $path"
    elif [ -e "$path" ] || [ -L "$path" ]; then
      fail "left behind $path"
    fi
  done <"$work/listed"
  if ls "/var/lib/dpkg/info/$package".* >/dev/null 2>&1; then fail "left behind dpkg's records of $package"; fi
  [ -f "$home/.config/quillmere/riot.key" ] && [ -f "$home/.local/share/quillmere/quillmere.db" ] ||
    fail "purging took the player's own key or data"
fi

flock -u 9
echo "personal package test passed: $(basename "$deb"), $(stat -c %s "$deb") bytes"
