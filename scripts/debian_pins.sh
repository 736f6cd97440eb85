# Following pinned Debian source versions as the archive moves on; sourced
# by scripts/windows.sh.
#
# A pin names the upstream version the Windows build was checked with. The
# archive replaces a Debian revision when a security or point-release update
# comes (1.6.39-2+deb12u5 -> 1.6.39-2+deb12u6), and then no longer offers
# the old one: the newest revision of the same upstream version is taken,
# with a notice. A different upstream version needs checking first (does it
# build, do the golden runs play identically) and a new pin.

# The upstream version of a Debian version, with its epoch:
# 1:1.2.13.dfsg-1+deb12u1 -> 1:1.2.13.dfsg.
debian_upstream() {
  local v=$1 epoch=""
  case $v in *:*) epoch=${v%%:*}: v=${v#*:} ;; esac
  case $v in *-*) v=${v%-*} ;; esac
  echo "$epoch$v"
}

# The versions that may be built for the pin, from the versions the archive
# offers (one a line on standard input): every revision of the pinned
# upstream version that is not older than the pin, newest first, one a
# line. Nothing printed and status 1 when the archive has none.
debian_pin_candidates() {
  local pinned=$1 upstream v best rest=()
  upstream=$(debian_upstream "$pinned")
  while IFS= read -r v; do
    [ -n "$v" ] && [ "$(debian_upstream "$v")" = "$upstream" ] || continue
    dpkg --compare-versions "$v" ge "$pinned" || continue
    rest+=("$v")
  done
  [ ${#rest[@]} -gt 0 ] || return 1
  while [ ${#rest[@]} -gt 0 ]; do
    best=${rest[0]}
    for v in "${rest[@]}"; do dpkg --compare-versions "$v" gt "$best" && best=$v; done
    echo "$best"
    local left=()
    for v in "${rest[@]}"; do [ "$v" = "$best" ] || left+=("$v"); done
    rest=("${left[@]}")
  done
}
