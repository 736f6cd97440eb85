# Shared by the cross builds: Debian source packages at pinned versions.
# Source this file after setting:
#   sources   folder the unpacked trees are kept in between runs
#   say/fail  the calling script's message functions
#   pin_owner the script a maintainer edits to move a pin (for the message)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    say "installing ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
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

# Unpacks one pinned source package into $sources (kept between runs) and
# prints the tree's path.
fetch_source() {
  local package=$1 version=$2 plain upstream dir
  plain=${version#*:}
  upstream=${plain%-*}
  dir=$sources/$package-$upstream
  if [ -f "$dir/.tovaline-$plain" ]; then echo "$dir"; return; fi
  local offered
  offered=$(source_versions "$package")
  if ! grep -qxF "$version" <<<"$offered"; then
    fail "Debian offers $package $(tr '\n' ' ' <<<"$offered")but this build is pinned to $version: check the new version builds and plays the golden runs identically, then update the pin in $pin_owner"
  fi
  mkdir -p "$sources"
  rm -rf "$dir"
  (cd "$sources" && apt-get source -qq --only-source "$package=$version" >&2) ||
    fail "apt-get source $package=$version failed"
  grep -q "^Version: $version\$" "$sources/${package}_${plain}.dsc" || fail "$package: the .dsc is not version $version"
  [ -d "$dir" ] || fail "$package: expected the unpacked tree $dir"
  touch "$dir/.tovaline-$plain"
  echo "$dir"
}
