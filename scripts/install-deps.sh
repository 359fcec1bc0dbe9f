#!/usr/bin/env bash
# Installs what the build, the tests, the demo and the package need. Safe to
# run again: every step is skipped when its result is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev file
  libmotif-dev libxbae-dev libxmu-dev libxt-dev libxfixes-dev libxtst-dev libglib2.0-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-dev
  xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick python3-xlib
  locales xfonts-intl-japanese xfonts-base
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "install-deps: not root and no sudo; skipping package installation" >&2
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ] || [ "${#sudo_cmd[@]}" -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# Locales: the program runs under ja_JP.eucJP; some tests compare with UTF-8.
have_locale() { locale -a 2>/dev/null | grep -qix "$1"; }
if ! have_locale 'ja_JP.eucjp'; then
  "${sudo_cmd[@]}" localedef -i ja_JP -f EUC-JP ja_JP.eucJP
fi
if ! have_locale 'ja_JP.utf8'; then
  "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
echo "install-deps: ready"
