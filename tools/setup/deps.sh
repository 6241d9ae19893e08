#!/usr/bin/env bash
# Installs what the build needs and is missing; installs nothing that is already there.
# Usage: tools/setup/deps.sh native|web|browser|fuzz|all
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
want=${1:-all}

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

native_pkgs=(cmake g++ make pkg-config libpugixml-dev nlohmann-json3-dev libgtest-dev libgmock-dev
  libbenchmark-dev libcpp-httplib-dev libssl-dev openssl lame
  # Mono's BinaryFormatter is the peer the save format's interoperability tests compare with.
  mono-mcs mono-runtime libmono-corlib4.5-cil libmono-system4.0-cil
  # The engine's Japanese phrase table is made at build time from the budoux npm package.
  nodejs npm)
# fontTools and brotli cut the web game's WOFF2 fonts from Noto CJK (tools/fonts).
web_pkgs=(emscripten node-acorn dpkg-dev python3-fonttools python3-brotli fonts-noto-cjk)
# Noto CJK lets Chromium draw Korean and Japanese in the browser tests' screenshots.
browser_pkgs=(chromium fonts-noto-cjk nodejs npm)
# The save codec's fuzzers (tools/fuzz) need clang and its libFuzzer and sanitizer runtimes.
fuzz_pkgs=(clang libclang-rt-14-dev)

pkgs=()
case "$want" in
  native) pkgs=("${native_pkgs[@]}") ;;
  web) pkgs=("${native_pkgs[@]}" "${web_pkgs[@]}") ;;
  browser) pkgs=("${native_pkgs[@]}" "${web_pkgs[@]}" "${browser_pkgs[@]}") ;;
  fuzz) pkgs=("${native_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
  all) pkgs=("${native_pkgs[@]}" "${web_pkgs[@]}" "${browser_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
  *) echo "usage: $0 native|web|browser|fuzz|all" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  # node and npm may come from outside Debian: a working command counts as installed.
  case "$p" in
    nodejs) command -v node >/dev/null && continue ;;
    npm) command -v npm >/dev/null && continue ;;
  esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "[deps] installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web build compiles pugixml from Debian's source package, which needs a deb-src entry.
# It is derived from the machine's own apt sources, so no registry host is written here.
if [ "$want" != native ] && [ "$want" != fuzz ]; then
  src_dir="$here/build/third_party/pugixml"
  if [ ! -f "$src_dir/src/pugixml.cpp" ]; then
    if ! apt-get source --print-uris pugixml >/dev/null 2>&1; then
      echo "[deps] adding deb-src entries derived from the machine's apt sources"
      tmp=$(mktemp)
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb( |$|\n)/ && !/deb-src/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" >>"$tmp"
      done
      if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
        [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/eighteen-src.list
      fi
      [ -s "$tmp" ] && $SUDO cp "$tmp" /etc/apt/sources.list.d/eighteen-src.sources
      rm -f "$tmp" "$tmp.list"
      $SUDO apt-get update -qq
    fi
    work=$(mktemp -d)
    (cd "$work" && apt-get source -qq --download-only pugixml >/dev/null && dpkg-source -x --no-check ./*.dsc pugixml >/dev/null)
    mkdir -p "$src_dir"
    cp -r "$work/pugixml/src" "$src_dir/"
    rm -rf "$work"
    echo "[deps] pugixml source ready in $src_dir"
  fi
fi

# budoux (tools/linebreak/package.json pins it) gives the Japanese phrase table of every build.
if [ ! -f "$here/tools/linebreak/node_modules/budoux/package.json" ]; then
  echo "[deps] installing budoux"
  (cd "$here/tools/linebreak" && npm install --no-audit --no-fund --no-package-lock --silent)
fi

# Browser tests drive Debian's Chromium through playwright-core (no browser download).
if [ "$want" = browser ] || [ "$want" = all ]; then
  if [ ! -d "$here/tests/browser/node_modules/playwright-core" ]; then
    echo "[deps] installing playwright-core"
    (cd "$here/tests/browser" && npm install --no-audit --no-fund --silent)
  fi
fi
