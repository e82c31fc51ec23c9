#!/usr/bin/env bash
# install_package.sh - the MSI as a user meets it: installed, upgraded, used and removed under Wine.
#
#   install_package.sh PREFIX WINE_RUN BIN_DIR FIXTURES_DIR MSI
#
# In a fresh prefix (PREFIX is made anew) and under Xvfb: a package of an
# older version is installed, then MSI silently over it, which must replace
# it; the Start-menu shortcut, the Programs-and-Features entry and the
# program (under 3 MB) are there; the program is started from the
# shortcut's target and shows its window with its icon; mails dragged from
# the stand-in Outlook (the tools of the Windows build tree BIN_DIR) get
# their attachments saved; a failing save shows a report whose stack list
# names the function, file and line of the shipped, stripped program; the
# uninstall command of the entry removes the program's folder, shortcut and
# entry and the program's temporary folder, and keeps the error logs of that
# failure and the user's settings.
#
# The older package is made here with wixl from the files MSI holds,
# extracted with msiextract, and the source beside this tree's
# packaging/ostrevin.wxs. Exit 77 (skipped) when there is no MSI: the
# release preset makes it.
set -euo pipefail

if [ "${1:-}" != --on-display ]; then
  if [ ! -f "${5:-}" ]; then
    echo "SKIP: no package ${5:-} (cmake --preset release && cmake --build --preset release)"
    exit 77
  fi
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" bash "$0" --on-display "$@"
fi
shift
prefix=$1 wine_run=$2 bin=$3 fixtures=$4 msi=$5
here=$(cd "$(dirname "$0")" && pwd)
wxs=$here/../../packaging/ostrevin.wxs

scenario=package
rm -rf "$prefix" "$prefix.lock"
# Shortcuts of the prefix must not become menu entries of the host.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
source "$here/scenario_world.sh"
world_init "$prefix" "$wine_run" "$bin" "$fixtures"

work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT

user=$(basename "$user_dir")
install_dir=$user_dir/AppData/Local/Programs/Ostrevin
installed_win="C:\\users\\$user\\AppData\\Local\\Programs\\Ostrevin\\ostrevin.exe"
shortcut=$user_dir/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Ostrevin.lnk
uninstall_keys=('HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall')

property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
version=$(property "$msi" ProductVersion)
product=$(property "$msi" ProductCode)

# The Programs-and-Features entries named Ostrevin, one "{code}" line each.
entries() { w uninstaller --list | sed -n 's/|||Ostrevin$//p'; }
# A value of the entry of product $1, wherever Wine keeps entries.
entry_value() {
  local key
  for key in "${uninstall_keys[@]}"; do
    w reg query "$key\\$1" /v "$2" 2>/dev/null | sed -n "s/^ *$2 *REG_[A-Z_]* *//p" && return 0
  done
  return 1
}
msiexec_quietly() { wine msiexec "$@" /qn; }

# --- Install over an older version --------------------------------------------

begin installed single

older_version=0.0.1.0
mkdir -p "$work/files"
(cd "$work/files" && msiextract "$msi" >/dev/null)
extracted=$(find "$work/files" -name ostrevin.exe -printf '%h\n' | head -n 1)
[ -n "$extracted" ] || fail "the package holds no ostrevin.exe"
cp "$here/../../src/app/images/ostrevin.ico" "$extracted/"
(cd "$extracted" && wixl --arch x64 --define Version=$older_version --output "$work/older.msi" "$wxs")
older_product=$(property "$work/older.msi" ProductCode)

msiexec_quietly /i "$(host_path "$work/older.msi")" || fail "the older package does not install"
[ "$(entries)" = "$older_product" ] || fail "no entry of the older version: $(entries)"
msiexec_quietly /i "$(host_path "$msi")" || fail "the package does not install"

[ "$(entries)" = "$product" ] || fail "the entries are not the new version's alone: $(entries)"
[ "$(entry_value "$product" DisplayVersion)" = "$version" ] || fail "the entry's version is not $version"
[ "$(entry_value "$product" Publisher)" = Halvorn ] || fail "the entry names no publisher"
[ -f "$install_dir/ostrevin.exe" ] || fail "no program in $install_dir"
size=$(stat -c %s "$install_dir/ostrevin.exe")
[ "$size" -lt $((3 * 1024 * 1024)) ] || fail "the shipped program has $size bytes, not under 3 MB"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
link=$(w "$windowcheck" shortcut "C:\\users\\$user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Ostrevin.lnk") ||
  fail "the shortcut cannot be read"
target=$(sed -n 's/^target=//p' <<<"$link")
[ "${target,,}" = "${installed_win,,}" ] || fail "the shortcut leads to [$target], not the program"
grep -q '^icon=..*,0$' <<<"$link" || fail "the shortcut has no icon: $link"

# --- The installed program at work ---------------------------------------------

ostrevin=$target
start_ostrevin
info=$(w "$windowcheck" find Ostrevin 10 --class TForm1) || fail "no main window"
# The title bar shows the program's icon: the green of its arrow at the
# title bar's left end (Wine cannot ask another process's window for its
# icon, so it is looked for on the screen).
IFS=, read -r left top _ <<<"$(sed -n 's/^rect=//p' <<<"$info")"
import -window root -crop "40x40+$left+$top" +repage "$work/title.png"
green=$(convert "$work/title.png" -fx '(g > 0.5 && r < 0.4 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:)
[ "$green" -ge 6 ] || fail "the title bar shows no icon of the program ($green green pixels)"
drag
choose_output
expect_dropped
expect_saved 'a.txt=single'
expect_unused
end

begin installed-report failing
ostrevin=$target
start_ostrevin
drag --timeout 120
choose_output
wait_for_report 'Ostrevin  (Application Error)'
expect_report_names_save
w "$windowcheck" click 'Ostrevin  (Application Error)' OK 10 --class TVemExceptionDialog || fail "cannot dismiss the report"
drag_result
expect_unused
end

# --- Removal ---------------------------------------------------------------------

scenario=removal
settings=$(w reg query "$settings_key") || fail "the program wrote no settings"
uninstall=$(entry_value "$product" UninstallString) || fail "the entry has no uninstall command"
[ "$uninstall" = "MsiExec.exe /X$product" ] || fail "unexpected uninstall command: $uninstall"
msiexec_quietly /x "$product" || fail "the uninstall failed"
[ -z "$(entries)" ] || fail "entries are left: $(entries)"
[ ! -e "$install_dir" ] || fail "the program's folder is left: $(ls -A "$install_dir")"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
# Of the program's data folder only the error logs of the failure stay.
logs=$user_dir/AppData/Local/Halvorn/ostrevin/EventLogs
left=$(find "$user_dir/AppData/Local/Halvorn" -mindepth 1 -not -path "$logs" -not -path "$logs/Log_*.txt" \
  -not -path "$(dirname "$logs")" 2>/dev/null || true)
[ -z "$left" ] || fail "the program's data folder keeps more than its error logs: $left"
compgen -G "$logs/Log_*.txt" >/dev/null || fail "the error logs were not kept"
! w reg query 'HKCU\Software\Halvorn\Ostrevin' >/dev/null 2>&1 || fail "the installer's key is left"
[ "$(w reg query "$settings_key" 2>/dev/null)" = "$settings" ] || fail "the settings were not kept"
echo "PASS: the package installs, upgrades, runs and goes"
