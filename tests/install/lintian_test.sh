#!/usr/bin/env bash
# Debian's package checker on the package install.package built: every
# check, pedantic ones included, and no error or warning may be left.
# Usage: lintian_test.sh PACKAGE_DIR. Exit 77 = skipped.
set -uo pipefail

dir=$1
command -v lintian >/dev/null 2>&1 || { echo "SKIPPED: lintian is missing (scripts/deps.sh installs it)"; exit 77; }
debs=("$dir"/tovaline_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: no package in $dir (install.package makes it)"; exit 1; }

start=$(date +%s)
report=$(lintian -EvIL +pedantic --allow-root "${debs[0]}" 2>&1)
status=$?
echo "$report"
echo "lintian: $(($(date +%s) - start)) s"
if [ $status -ne 0 ] || echo "$report" | grep -q '^[EW]: '; then
  echo "FAIL: lintian reports errors or warnings (status $status)"
  exit 1
fi
echo "PASS"
