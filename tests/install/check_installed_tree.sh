#!/usr/bin/env bash
# Checks an installed NIVRA below ROOT/usr: exactly the files of
# installed_files.txt, the desktop entry and the metainfo accepted by their
# validators, the session file type known to the MIME database, icons of the
# stated sizes, a manual page per program, no run path (so none into a build
# folder), and the batch tool working from there on the example pair.
#
#   check_installed_tree.sh ROOT SOURCE_DIR VERSION RELEASE_DATE
# RELEASE_DATE (YYYY-MM-DD) is the day of VERSION, as CMakeLists.txt states it.
# Writes the MIME cache into ROOT/usr/share/mime: ROOT is a scratch folder.
set -euo pipefail
root=$1
source_dir=$2
version=$3
release_date=$4
usr=$root/usr

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Nothing missing, nothing more (no libraries, headers or tests).
diff -u "$source_dir/tests/install/installed_files.txt" \
  <(cd "$root" && find usr -type f -o -type l | LC_ALL=C sort) ||
  fail "the installed files differ from tests/install/installed_files.txt (- expected, + installed)"

desktop-file-validate "$usr/share/applications/org.nivra.Nivra.desktop" ||
  fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/org.nivra.Nivra.metainfo.xml" ||
  fail "appstreamcli refused the metainfo"
# The tree as a whole: the metainfo's launchable names the installed desktop entry.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli refused the installed tree"
grep -q "<release version=\"$version\" date=\"$release_date\"" \
  "$usr/share/metainfo/org.nivra.Nivra.metainfo.xml" ||
  fail "the metainfo does not name release $version of $release_date"

# The MIME database compiles the package file into the type's own entry.
# (It also notes that the scratch folder is not where the desktop looks: not a fault.)
update-mime-database "$usr/share/mime" >"$root/update-mime-database.log" 2>&1 ||
  fail "update-mime-database refused the MIME package: $(cat "$root/update-mime-database.log")"
session_type=$usr/share/mime/application/x-nivra-session.xml
[ -f "$session_type" ] || fail "the MIME database has no application/x-nivra-session"
grep -q 'pattern="\*\.nivra"' "$session_type" || fail "application/x-nivra-session has no *.nivra glob"
grep -q 'sub-class-of type="application/json"' "$session_type" ||
  fail "application/x-nivra-session is not a kind of JSON"

# PNG: the 8-byte signature, then the IHDR chunk with width and height (big-endian) at byte 16.
for size in 48 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/org.nivra.Nivra.png
  [ "$(od -An -tx1 -N8 "$png" | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
  height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ]; then
    fail "$png is ${width}x${height}, not ${size}x${size}"
  fi
done

# help2man dates the pages by the release's month, not by the day of the build.
page_month=$(LC_ALL=C date -u -d "$release_date" '+%B %Y')
for program in nivra nivra-design nivra-spectrum nivra-apply nivra-well; do
  page=$usr/share/man/man1/$program.1.gz
  text=$(gzip -cd "$page") || fail "$page is not gzipped"
  title=$(grep -m1 '^\.TH ' <<<"$text") || fail "$page is not a manual page"
  upper=$(tr '[:lower:]' '[:upper:]' <<<"$program")
  case $title in
    ".TH $upper \"1\" \"$page_month\" \"$program $version\""*) ;;
    *) fail "$page has the title line $title" ;;
  esac
  # groff spells the option \-\-version.
  grep -q -- '\\-\\-version' <<<"$text" || fail "$page does not describe --version"
  # The build folder's run path is dropped on install; every library is a system one.
  if readelf -d "$usr/bin/$program" | grep -E 'RPATH|RUNPATH'; then
    fail "$usr/bin/$program keeps a run path"
  fi
done

[ "$("$usr/bin/nivra-design" --version)" = "$version" ] ||
  fail "the installed nivra-design --version does not print $version"
report=$("$usr/bin/nivra-design" "$source_dir/examples/seismic_spectrum.txt" \
  "$source_dir/examples/well_spectrum.txt") ||
  fail "the installed nivra-design failed on the example pair"
if ! grep -q '^Processing Summary:' <<<"$report" || ! grep -q 'Number of Samples:' <<<"$report"; then
  fail "the installed nivra-design printed no processing report: $report"
fi
echo "installed tree below $root: complete and working"
