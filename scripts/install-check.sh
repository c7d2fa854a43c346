#!/usr/bin/env bash
# Installs a build tree (default: build/release) into a temporary DESTDIR
# under the prefix /usr and checks the installed Varnak away from the source
# tree: every file is there, the desktop entry and the AppStream metainfo
# validate, both programs answer --version, varnak-cli makes the demo
# database and asks it. (The program looks for its help page in
# ../share/varnak/help beside its executable, as installed here, when the
# current folder has no help/help.html.)
#
#   bash scripts/install-check.sh [BUILD_TREE]
set -euo pipefail
. "$(dirname "$0")/help.sh" "$@"
[ $# -le 1 ] || usage_error "takes at most one build tree"
cd "$(dirname "$0")/.."
tree=${1:-build/release}
[ -f "$tree/CMakeCache.txt" ] || usage_error "'$tree' is no build tree"

root=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT

DESTDIR="$root" cmake --install "$tree" --prefix /usr >/dev/null
for file in bin/varnak bin/varnak-cli lib/libquillet.so include/quillet/quillet/ObjList.h \
  lib/cmake/quillet/quilletConfig.cmake lib/pkgconfig/quillet.pc share/varnak/help/help.html \
  share/varnak/velmont.sql share/applications/org.varnak.Varnak.desktop \
  share/metainfo/org.varnak.Varnak.metainfo.xml share/icons/hicolor/scalable/apps/varnak.svg \
  share/icons/hicolor/48x48/apps/varnak.png share/icons/hicolor/256x256/apps/varnak.png \
  share/man/man1/varnak.1 share/man/man1/varnak-cli.1 share/doc/varnak/LICENSE; do
  [ -e "$root/usr/$file" ] || { echo "install-check: /usr/$file is not installed" >&2; exit 1; }
done
desktop-file-validate "$root/usr/share/applications/org.varnak.Varnak.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.varnak.Varnak.metainfo.xml" >/dev/null
for page in varnak varnak-cli; do
  man --warnings -l "$root/usr/share/man/man1/$page.1" 2>&1 >/dev/null | grep . && exit 1
done

cd "$work"
"$root/usr/bin/varnak" --version
"$root/usr/bin/varnak-cli" --version
"$root/usr/bin/varnak-cli" demo velmont
"$root/usr/bin/varnak-cli" query --database velmont --from Port_Ellin --to Fennick --time 8.30 --day Thursday
echo "install-check: passed"
