#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and benchmark.
# As root it runs apt-get; otherwise it prints the command and stops.
set -euo pipefail

# dpkg-dev and file: the Debian packages' dependencies (dpkg-shlibdeps);
# lintian: their check in scripts/consumer-install.sh; chromium: the failure
# pictures' check in a browser (scripts/picture-check.sh).
packages=(g++ cmake ninja-build pkg-config libgmp-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang libclang-rt-14-dev valgrind time dpkg-dev file lintian
          chromium)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root, then run this command again:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
