#!/usr/bin/env bash
# Installs the Debian packages Folivant builds, tests and runs with. Idempotent and quiet
# when everything is already there; works as root and through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libopenjp2-7-dev libraw-dev libjxr-dev
  liblcms2-dev libcurl4-openssl-dev libcairo2-dev libfreetype-dev libfontconfig-dev
  libx11-dev libxext-dev libavformat-dev libavcodec-dev libswscale-dev libsane-dev
  fonts-dejavu-core fonts-liberation2 fonts-wqy-zenhei
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz/: clang with libFuzzer, and the symbolizer that names the frames of its reports
  clang-14 libclang-rt-14-dev llvm-14
  # the house style's formatter
  clang-format-14
)
# The peer tools the tests run; with CI=true a missing one fails its tests.
test_tools=(
  xvfb xdotool x11-apps              # Xvfb, xdotool, xwd
  poppler-utils qpdf                 # pdfinfo, pdftoppm, qpdf
  libtiff-tools imagemagick          # tiffinfo, tiffcp, convert, identify, mogrify
  libimage-exiftool-perl             # exiftool
)
packages+=("${test_tools[@]}")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${sudo_cmd[@]}" apt-get update -qq && \
       "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
