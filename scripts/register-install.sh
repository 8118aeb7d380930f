#!/usr/bin/env bash
# Registers an installation of Vexo: writes the installation identifier
# "insguid" (a new GUID) into <folder>/Vexo/Vexo.ProjFile.conf, where the
# program's installation check reads it, unless a non-empty one is already
# there. The folder is the first system-wide XDG config folder
# (XDG_CONFIG_DIRS, /etc/xdg by default) unless one is given.
#   scripts/register-install.sh [folder]
set -euo pipefail
folder=${1:-}
if [ -z "$folder" ]; then
  dirs=${XDG_CONFIG_DIRS:-/etc/xdg}
  folder=${dirs%%:*}
fi
conf="$folder/Vexo/Vexo.ProjFile.conf"

if [ -f "$conf" ] && grep -Eq '^insguid=.+' "$conf"; then
  exit 0
fi
if [ -r /proc/sys/kernel/random/uuid ]; then
  guid=$(tr 'a-f' 'A-F' </proc/sys/kernel/random/uuid)
else
  guid=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n' | tr 'a-f' 'A-F' |
         sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')
fi
mkdir -p "$(dirname "$conf")"
tmp=$(mktemp "$conf.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{
  # Keep whatever else the file holds; only the identifier is (re)written.
  if [ -f "$conf" ]; then
    awk '/^\[/{g=($0=="[General]")} !(g && /^insguid=/)' "$conf"
  fi
} >"$tmp"
if grep -q '^\[General\]' "$tmp"; then
  sed -i "/^\[General\]/a insguid={$guid}" "$tmp"
else
  printf '[General]\ninsguid={%s}\n' "$guid" >>"$tmp"
fi
chmod 644 "$tmp"
mv "$tmp" "$conf"
trap - EXIT
echo "Registered the installation in $conf"
