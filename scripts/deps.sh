#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing;
# packages named as arguments join them (the Python tools' own, for example).
# As root it installs them; otherwise through sudo when there is one; without
# either it says what to install and how, and fails.
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libglm-dev nlohmann-json3-dev libsqlite3-dev
          libcli11-dev libhowardhinnant-date-dev libgtest-dev libgmock-dev libbenchmark-dev
          libbullet-dev librecast-dev libssl-dev clang clang-format libclang-rt-14-dev python3 "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  {
    echo "cityrun needs these Debian packages, which are not installed: ${missing[*]}"
    echo "Install them as root (there is no sudo here), then run this again:"
    echo "  apt-get update && apt-get install -y ${missing[*]}"
  } >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
