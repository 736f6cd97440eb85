# Shared by the cross builds (scripts/windows.sh, scripts/web.sh): Debian
# source packages at pinned versions, following the archive. Source this
# file, then set before calling its functions:
#   sources   folder the unpacked trees are kept in between runs
#   pins      "package version" lines (library_pins, and what else a build needs)
#   prefix    where built libraries are marked
#   say/fail  the calling script's message functions
#   pin_owner the script a maintainer edits to move a pin (for the messages)

source "$(dirname "${BASH_SOURCE[0]}")/debian_pins.sh"

# The game's libraries and the versions the builds were checked with. A
# newer Debian revision of the same upstream version (a security or point
# release update) is built in their place, with a notice; a different
# upstream version stops the build until it is checked and pinned here.
library_pins=(
  "zlib 1:1.2.13.dfsg-1"
  "libpng1.6 1.6.39-2+deb12u5"
  "libogg 1.3.5-3"
  "libvorbis 1.3.7-1"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "libsdl2 2.26.5+dfsg-1"
)

# A library built into $prefix, by package and version.
built() { [ -f "$prefix/.built-$1" ]; }
mark_built() { touch "$prefix/.built-$1"; }

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Source versions apt offers for a package, one a line.
source_versions() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' || true; }

# apt-get source needs deb-src entries: add them for the Debian archive the
# machine already uses, once.
ensure_deb_src() {
  if [ -n "$(source_versions zlib)" ]; then return; fi
  local list=/etc/apt/sources.list.d/tovaline-deb-src
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # deb822: the same stanzas with Types: deb-src.
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$list.sources" >/dev/null
  elif [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
    grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee "$list.list" >/dev/null
  else
    fail "no Debian archive found in the apt sources to take the deb-src entry from"
  fi
  say "added deb-src entries ($list.*)"
  as_root apt-get update -qq
  [ -n "$(source_versions zlib)" ] || fail "apt-get has no source packages even with deb-src entries"
}

# The versions of each pinned package that may be built, newest first, as
# the archive offers them now.
declare -A candidates=() pinned_version=()
follow_pins() {
  local line package pinned offered found
  for line in "${pins[@]}"; do
    read -r package pinned <<<"$line"
    offered=$(source_versions "$package" | sort -u)
    if ! found=$(debian_pin_candidates "$pinned" <<<"$offered"); then
      fail "Debian offers $package $(tr '\n' ' ' <<<"$offered")but no revision of upstream version $(debian_upstream "$pinned"), which this build is pinned to ($pinned): check that the new upstream version builds and plays the golden runs identically, then update the pin in $pin_owner"
    fi
    candidates[$package]=$found
    pinned_version[$package]=$pinned
  done
}

# Unpacks a source package into $sources (kept between runs): the
# newest candidate that can be fetched, an older one when a mirror lists a
# newer revision before it carries its files. Sets source_dir and
# source_version.
source_dir= source_version=
fetch_source() {
  local package=$1 version plain upstream dir fetch
  for version in ${candidates[$package]}; do
    plain=${version#*:}
    upstream=${plain%-*}
    dir=$sources/$package-$upstream
    if [ ! -f "$dir/.tovaline-$plain" ]; then
      fetch=$sources/.fetch-$package
      rm -rf "$fetch" && mkdir -p "$fetch"
      if ! (cd "$fetch" && apt-get source -qq --only-source "$package=$version" >&2) ||
         ! grep -q "^Version: $version\$" "$fetch/${package}_${plain}.dsc" || [ ! -d "$fetch/$package-$upstream" ]; then
        echo "$(basename "$pin_owner"): notice: $package $version could not be fetched; trying the next revision" >&2
        rm -rf "$fetch"
        continue
      fi
      rm -rf "$dir" && mv "$fetch/$package-$upstream" "$dir" && rm -rf "$fetch"
      touch "$dir/.tovaline-$plain"
    fi
    if [ "$version" != "${pinned_version[$package]}" ]; then
      echo "$(basename "$pin_owner"): notice: $package $version, a newer Debian revision of the pinned ${pinned_version[$package]}" >&2
    fi
    source_dir=$dir source_version=$version
    return
  done
  fail "apt-get source could fetch no version of $package ($(tr '\n' ' ' <<<"${candidates[$package]}"))"
}
