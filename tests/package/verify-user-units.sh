#!/bin/sh
# systemd-analyze verify on the personal edition's user units, as installed
# but running the service binary given: any complaint fails.
#   verify-user-units.sh SERVICE_BINARY SOCKET_UNIT_TEMPLATE SERVICE_UNIT
set -eu
binary=$1 socket_template=$2 service_unit=$3
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing: run scripts/setup" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime" "$work/units"
sed 's|@QUILLMERE_STATS_SOCKET@|quillmere/service.sock|' "$socket_template" >"$work/units/quillmere-service.socket"
sed "s|^ExecStart=/usr/bin/quillmere-service |ExecStart=$binary |" "$service_unit" >"$work/units/quillmere-service.service"
grep -q "^ExecStart=$binary " "$work/units/quillmere-service.service"
XDG_RUNTIME_DIR="$work/runtime" systemd-analyze verify --user \
  "$work/units/quillmere-service.socket" "$work/units/quillmere-service.service" >"$work/said" 2>&1 || {
  cat "$work/said" >&2
  exit 1
}
if [ -s "$work/said" ]; then
  cat "$work/said" >&2
  exit 1
fi
echo "the user units verify cleanly"
