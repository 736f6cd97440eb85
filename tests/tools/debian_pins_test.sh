#!/usr/bin/env bash
# The Windows build's pins against an archive that moves on: which Debian
# source versions scripts/windows.sh may build for a pin, newest first.
# Usage: debian_pins_test.sh SOURCE_DIR.
set -uo pipefail
source "$1/scripts/debian_pins.sh"

failures=0
# pin | versions the archive offers (space-separated) | candidates (space-separated, "" = refused)
cases=(
  "1.6.39-2+deb12u5|1.6.39-2+deb12u5|1.6.39-2+deb12u5"
  "1.6.39-2+deb12u5|1.6.39-2+deb12u5 1.6.39-2+deb12u6|1.6.39-2+deb12u6 1.6.39-2+deb12u5"
  "1.6.39-2+deb12u5|1.6.39-2+deb12u10 1.6.39-2+deb12u9|1.6.39-2+deb12u10 1.6.39-2+deb12u9"
  "1:1.2.13.dfsg-1|1:1.2.13.dfsg-1 1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1|1:1.2.13.dfsg-1+deb12u1 1:1.2.13.dfsg-1"
  "1.6.39-2+deb12u5|1.6.39-2+deb12u4|"
  "1.6.39-2+deb12u5|1.6.40-1|"
  "1:1.2.13.dfsg-1|1.2.13.dfsg-2|"
  "2.26.5+dfsg-1|2.26.5+dfsg2-1 2.26.5-1|"
  "2.26.5+dfsg-1||"
)
for c in "${cases[@]}"; do
  IFS='|' read -r pin offered want <<<"$c"
  got=$(tr ' ' '\n' <<<"$offered" | debian_pin_candidates "$pin" | tr '\n' ' '; exit "${PIPESTATUS[1]}")
  status=$?
  got=${got% }
  if [ "$got" != "$want" ] || { [ -z "$want" ] && [ "$status" -eq 0 ]; }; then
    echo "FAIL: pin $pin, offered '$offered': got '$got' (status $status), want '$want'"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] || exit 1
echo "${#cases[@]} cases"
