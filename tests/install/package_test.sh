#!/usr/bin/env bash
# The Debian package of a built tree: made with cpack into a scratch folder (the
# build folder's own package output stays untouched), its control fields and
# file list read back, and its contents unpacked with dpkg -x and checked there.
#
#   package_test.sh BUILD_DIR SCRATCH_DIR SOURCE_DIR VERSION RELEASE_DATE WITH_MPI
# WITH_MPI (ON or OFF): whether the volume tools link Open MPI (not in sanitized builds).
set -euo pipefail
build=$1
scratch=$2
source_dir=$3
version=$4
release_date=$5
with_mpi=$6

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not make the package"; }
deb=$scratch/nivra_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack wrote no $deb: $(ls "$scratch")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = nivra ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package version is $(field Version)"
[ "$(field Section)" = science ] || fail "the package section is $(field Section)"
[ "$(field Homepage)" = https://nivra.example.org ] || fail "the homepage is $(field Homepage)"
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
field Description | grep -q 'GPL-3.0-or-later' || fail "the description states no licence"
# dpkg-shlibdeps found the linked libraries (libqt6svg6 also brings the SVG icon plug-in).
depends=$(field Depends)
needed_libraries=(libqt6widgets6 libqcustomplot libalglib libfftw3 libsegyio libqt6svg6)
[ "$with_mpi" = ON ] && needed_libraries+=(libopenmpi)
for needed in "${needed_libraries[@]}"; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(field Recommends)" = openmpi-bin ] || fail "Recommends is $(field Recommends)"

# Only the listed files, under /usr (dpkg -c prints them as ./usr/...).
diff -u "$source_dir/tests/install/installed_files.txt" \
  <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort) ||
  fail "the package's files differ from tests/install/installed_files.txt (- expected, + packaged)"

dpkg-deb --extract "$deb" "$scratch/root"
"$source_dir/tests/install/check_installed_tree.sh" "$scratch/root" "$source_dir" "$version" "$release_date"
