#!/usr/bin/env bash
# `cmake --install` of a built tree into a scratch prefix, checked from there.
#
#   install_test.sh BUILD_DIR SCRATCH_DIR SOURCE_DIR VERSION RELEASE_DATE
set -euo pipefail
build=$1
scratch=$2
source_dir=$3
version=$4
release_date=$5

rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/root/usr" --component nivra >"$scratch/install.log"
"$source_dir/tests/install/check_installed_tree.sh" "$scratch/root" "$source_dir" "$version" "$release_date"
