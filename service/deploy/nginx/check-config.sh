#!/bin/sh
# Checks quillmere-service.conf with nginx -t as an operator would install it:
# inside an http block, with a self-signed certificate made here in place of
# the real one. Exits 77 (skipped) without nginx or openssl.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
command -v nginx >/dev/null || { echo "nginx is missing (Debian package nginx)"; exit 77; }
command -v openssl >/dev/null || { echo "openssl is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=stats.example.org \
  -keyout "$work/privkey.pem" -out "$work/fullchain.pem" 2>/dev/null
sed "s|/etc/ssl/quillmere/|$work/|g" "$here/quillmere-service.conf" >"$work/quillmere-service.conf"
grep -q "$work/fullchain.pem" "$work/quillmere-service.conf"

cat >"$work/nginx.conf" <<CONF
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
    access_log off;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    include $work/quillmere-service.conf;
}
CONF
nginx -t -q -e "$work/error.log" -p "$work" -c "$work/nginx.conf"
echo "nginx accepts quillmere-service.conf"
