# scenario_world.sh - what end-to-end scenarios share: a Wine session with the stand-ins, ostrevin.exe, drags.
#
# Sourced by the scenario scripts, after they have started their own Xvfb
# display. Each scenario starts with begin: a fresh Wine session (wineserver
# ended), no settings key, an empty output folder, the stand-in Outlook
# registered with the scenario's fixture (FIXTURES_DIR/<name>) and the
# stand-in MAPI provider with a fresh configuration; then it starts the
# program, drags onto its window with dragsource.exe and answers the folder
# browser from outside. Attachments are saved on the prefix's desktop, the
# folder the browser offers; Documents points there too, in case Wine's
# browser reports that.

settings_key='HKCU\Software\Halvorn\VemKarto\ZereZirurodAvav'
browser='Browse for Folder'
progress='Please Wait...'

# world_init PREFIX WINE_RUN BIN_DIR FIXTURES_DIR: the tools of the Windows
# build tree BIN_DIR, the prefix (made once), the output folder. $ostrevin
# is the build's program; a caller may point it at another.
world_init() {
  prefix=$1 wine_run=$2 bin=$3 fixtures=$4
  ostrevin=$bin/src/app/ostrevin.exe
  dragsource=$bin/tests/tools/dragsource/dragsource.exe
  windowcheck=$bin/tests/e2e/windowcheck.exe
  standin=$bin/tests/standin/outlook/standin-outlook.exe
  control=$bin/tests/standin/outlook/standin-control.exe
  standin_mapi=$bin/tests/standin/mapi/standin-mapi.dll

  "$wine_run" "$prefix" cmd /c exit  # makes the prefix once
  export WINEPREFIX=$prefix WINEDEBUG=-all
  trap 'wineserver -k 2>/dev/null || true' EXIT

  user_dir=$(ls -d "$prefix"/drive_c/users/* | grep -v /Public | head -n 1)
  out=$user_dir/Desktop
  out_win="C:\\users\\$(basename "$user_dir")\\Desktop"
  mapi_config=$prefix/drive_c/e2e/mapi.txt
  mapi_record=$prefix/drive_c/e2e/mapi-record.txt
  drag_report=$prefix/drive_c/e2e/drag.txt
  mkdir -p "$prefix/drive_c/e2e"
}

fail() {
  echo "FAIL: $scenario: $*" >&2
  exit 1
}

# A Windows path of the Linux host, as Wine shows it.
host_path() { echo "Z:${1//\//\\}"; }

w() { wine "$@" | tr -d '\r'; }

# --- One scenario's world ----------------------------------------------------

ostrevin_pid=

# begin NAME FIXTURE [MAPI CONFIGURATION LINES...]
begin() {
  scenario=$1
  local fixture=$2
  shift 2
  echo "== $scenario"
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$out" "$user_dir/Documents" "$mapi_record"
  mkdir -p "$out"
  ln -s Desktop "$user_dir/Documents"
  w reg delete 'HKCU\Software\Halvorn\VemKarto' /f >/dev/null 2>&1 || true
  w "$standin" /regserver "$(host_path "$fixtures/$fixture")" || fail "the stand-in refuses fixture $fixture"
  w regsvr32 /s "$(host_path "$standin_mapi")"
  w reg add 'HKLM\Software\Clients\Mail\Ostrevin Stand-in MAPI' /v ConfigFile /d 'C:\e2e\mapi.txt' /f >/dev/null
  printf '%s\r\n' "Profile=Outlook" "DefaultProfile=Outlook" 'RecordFile=C:\e2e\mapi-record.txt' "$@" >"$mapi_config"
}

# What the program's temporary folders hold: its own, and the one of the
# host scripts that place its data folder.
temp_contents() {
  find "$prefix"/drive_c/users/*/AppData/Local/Halvorn/*/Temp "$prefix"/drive_c/windows/temp/Halvorn/*/Temp \
    -mindepth 1 2>/dev/null | sort || true
}
temp_before=

start_ostrevin() {
  temp_before=$(temp_contents)
  wine "$ostrevin" &
  ostrevin_pid=$!
  w "$windowcheck" find Ostrevin 60 >/dev/null || fail "no window captioned Ostrevin"
}

# Closes ostrevin.exe and expects a clean exit; ends a stand-in it leaves.
end() {
  w "$windowcheck" close Ostrevin --class TForm1 >/dev/null || fail "cannot close the window"
  local rc=0
  wait "$ostrevin_pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "ostrevin.exe exited with $rc"
  compgen -G "$prefix/drive_c/users/*/AppData/Local/Halvorn/*/Temp" >/dev/null || fail "no temporary folder of the program"
  local left
  left=$(comm -13 <(echo "$temp_before") <(temp_contents))
  [ -z "$left" ] || fail "the run left temporary files: $left"
  if [ "$(w "$control" running)" = 1 ]; then w "$control" quit || true; fi
  echo "PASS: $scenario"
}

# drag [DRAGSOURCE OPTIONS...]: a drag of Outlook's format onto the window,
# in the background; its report line goes to $drag_report.
drag_pid=
drag() {
  w "$dragsource" --window Ostrevin --format RenPrivateSourceFolder --format FileGroupDescriptorW \
    --timeout 60 "$@" >"$drag_report" &
  drag_pid=$!
}
# Waits for the drag's end (not in a subshell: the drag is this shell's
# job) and puts its report line into $report.
report=
drag_result() {
  local rc=0
  wait "$drag_pid" || rc=$?
  report=$(cat "$drag_report")
  [ "$rc" -eq 0 ] || fail "the drag ended with exit code $rc: $report"
}
expect_refused() {
  drag_result
  grep -q 'effect=0 ' <<<"$report" || fail "the drag was not refused: $report"
}
expect_dropped() {
  drag_result
  grep -q 'dropped=yes' <<<"$report" || fail "the drop did not happen: $report"
}
# Answers the folder browser with the output folder.
choose_output() { w "$windowcheck" choose-folder "$browser" "$out_win" 30 || fail "the folder browser did not come"; }

# The files saved, one "name=content" line each, sorted.
saved() {
  local file
  for file in "$out"/*; do
    [ -e "$file" ] || continue
    printf '%s=%s\n' "$(basename "$file")" "$(cat "$file")"
  done | LC_ALL=C sort
}
expect_saved() {
  local expected actual
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  actual=$(saved)
  [ "$actual" = "$expected" ] || fail "saved files differ: expected [$expected], got [$actual]"
}

# The broker's use count is back at 0: the session window's "In Use" label
# is hidden (its timer refreshes it every 300 ms).
expect_unused() {
  sleep 0.7
  local controls
  controls=$(w "$windowcheck" controls TZereZirurodAvavLaunchForm) || fail "no session window"
  grep -q '^control=Static|In Use|visible=0|' <<<"$controls" || fail "the session is still in use: $controls"
}

record_has() { [ -f "$mapi_record" ] && grep -q "^\[$1\]" "$mapi_record"; }

# No error was shown: neither the exception dialog nor a message box.
expect_no_report() {
  sleep 1
  ! w "$windowcheck" visible | grep -q '^window=TVemExceptionDialog|' || fail "$1"
  ! w "$windowcheck" find Ostrevin 1 --class '#32770' >/dev/null || fail "$1"
}

# The exception dialog captioned $1 once its details are there (they are
# built after it is shown): windowcheck's report of it in $shown.
shown=
wait_for_report() {
  local dialog=$1
  for _ in $(seq 60); do
    shown=$(w "$windowcheck" find "$dialog" 30 --class TVemExceptionDialog) || fail "no exception dialog"
    grep -q '^Stack list, generated ' <<<"$shown" && return 0
    sleep 0.5
  done
  fail "the exception dialog shows no stack list: $shown"
}

# The stack list in $shown names the save, with its source file and line.
expect_report_names_save() {
  grep -Eq '^\[[0-9A-F]{16}\] AttachmentSaver\.SaveAttachments \(Line [0-9]+, "AttachmentSaver\.cpp"\)$' <<<"$shown" ||
    fail "the stack list does not name the save: $shown"
}
