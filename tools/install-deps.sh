#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Quiet and quick
# when everything is already there; run as root (or through sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  llvm-14 libc6-dbg
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  openjdk-17-jdk-headless
  libsqlite3-dev zlib1g-dev libjpeg62-turbo-dev liblz4-dev lz4 libxxhash-dev libyuv-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev
  libopencv-calib3d-dev libopencv-objdetect-dev libopencv-photo-dev
  libssl-dev
  libdlib-dev libdlib-data liblapack-dev libblas-dev
  libspeexdsp-dev sox espeak-ng espeak-ng-data
  libspdlog-dev libfmt-dev libhttp-parser-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libpng-dev opencv-data
  libboost-dev
  libexpat1-dev
  libcjson-dev
  libfreetype-dev
  fonts-dejavu-core
  fonts-wqy-microhei
  libgif-dev
  python3 gcovr
  libcairo2-dev
  pocketsphinx-testdata
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
