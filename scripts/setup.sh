#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and makes the decimal-comma
# locales the window tests also run under. Idempotent: does nothing when
# every package and locale is already there.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libbenchmark-dev libsqlite3-dev
          sqlite3 libzip-dev qt6-base-dev
          fonts-liberation2 qt6-translations-l10n locales)
locales=(it_IT de_DE)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# `locale -a` spells a UTF-8 locale "it_IT.utf8".
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qx "$l.utf8" && continue
  echo "setup: making the locale $l.UTF-8"
  $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
