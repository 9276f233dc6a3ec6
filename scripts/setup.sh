#!/usr/bin/env bash
# Installs what the build needs on Debian 12. Idempotent: does nothing when
# every package is already there.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libbenchmark-dev libsqlite3-dev
          sqlite3 libzip-dev qt6-base-dev
          fonts-liberation2 qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
