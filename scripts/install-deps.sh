#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the workbench need.
# Checks each with dpkg first, so a machine that has them all makes no network call.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  libalglib-dev
  qt6-base-dev
  qt6-svg-dev
  libqt6svg6
  qt6-qpa-plugins
  libqcustomplot-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  nlohmann-json3-dev
  libcli11-dev
  clang-14
  libclang-rt-14-dev
  fonts-dejavu-core
  libsegyio-dev
  libfftw3-dev
  nettle-dev
  libxxhash-dev
  openmpi-bin
  libopenmpi-dev
  python3-segyio
  python3-numpy
  python3-scipy
  help2man
  desktop-file-utils
  appstream
  shared-mime-info
  dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
