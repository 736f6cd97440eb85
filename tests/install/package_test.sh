#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds tovaline_<version>_<arch>.deb with
# the game and the run tool in /usr/games, the content, the manual pages,
# the copyright file and the desktop files under /usr, nothing writable,
# and dependencies worked out from the binaries plus the Japanese font.
# The package is left in OUT_DIR for the lintian test.
# Usage: package_test.sh BUILD_DIR OUT_DIR. Exit 77 = skipped.
set -uo pipefail

build=$1
out=$2
fail() {
  echo "FAIL: $*"
  exit 1
}
command -v dpkg-deb >/dev/null 2>&1 || { echo "SKIPPED: dpkg-deb is missing"; exit 77; }
command -v dpkg-shlibdeps >/dev/null 2>&1 || { echo "SKIPPED: dpkg-shlibdeps is missing (dpkg-dev)"; exit 77; }

# A package from an earlier run is no package of this one.
rm -rf "$out"
work=$(mktemp -d /tmp/tovaline_package_XXXXXX)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack failed"
}
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
deb=$work/out/tovaline_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work/out")"

dpkg-deb -I "$deb" >"$work/info.txt" || fail "dpkg-deb -I"
dpkg-deb -c "$deb" >"$work/files.txt" || fail "dpkg-deb -c"
field() { sed -n "s/^ $1: //p" "$work/info.txt"; }
[ "$(field Package)" = tovaline ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "architecture is '$(field Architecture)'"
depends=$(field Depends)
for lib in libsdl2 libpng16 libvorbis libfreetype6 libfontconfig1 libc6 libstdc++6 fonts-ipafont-gothic; do
  echo "$depends" | grep -q "$lib" || fail "Depends does not name $lib: '$depends'"
done

paths=$(awk '{print $6}' "$work/files.txt" | sed 's|^\./|/|')
for f in /usr/games/tovaline /usr/games/tovaline-replay /usr/share/tovaline/dat/ch00.dat /usr/share/tovaline/dat/ch40.dat \
  /usr/share/tovaline/dat/tovdemo0.rpy /usr/share/applications/tovaline.desktop \
  /usr/share/metainfo/io.github.tovaline.tovaline.metainfo.xml /usr/share/icons/hicolor/256x256/apps/tovaline.png \
  /usr/share/icons/hicolor/16x16/apps/tovaline.png /usr/share/tovaline/screenshots/stage.png \
  /usr/share/tovaline/icon.png /usr/share/tovaline/fonts/ipag.ttf /usr/share/man/man6/tovaline.6.gz \
  /usr/share/man/man6/tovaline-replay.6.gz /usr/share/doc/tovaline/copyright /usr/share/doc/tovaline/changelog.gz; do
  echo "$paths" | grep -qx "$f" || fail "the package lacks $f"
done
# Only /usr, and no state of any run: no configuration, no replay folder.
echo "$paths" | grep -v '^/$' | grep -v '^/usr' && fail "files outside /usr"
echo "$paths" | grep -E 'qkconfig|/replay/|\.tmp$' && fail "run state in the package"
echo "$paths" | grep -q '/se/.*\.\(wav\|ogg\)$' || fail "no sounds in the package"

mkdir -p "$out" && cp "$deb" "$out/" || fail "cannot keep the package in $out"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, $(grep -c '^-' "$work/files.txt") files"
echo "Depends: $depends"
echo "PASS"
