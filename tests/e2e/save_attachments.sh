#!/usr/bin/env bash
# save_attachments.sh - the main job end to end: mails dragged from the stand-in Outlook, attachments saved.
#
#   save_attachments.sh PREFIX WINE_RUN BIN_DIR FIXTURES_DIR
#
# BIN_DIR is the Windows build tree. Under Xvfb, in its own Wine prefix,
# each scenario runs in a world of its own (scenario_world.sh).
set -euo pipefail

if [ "${1:-}" != --on-display ]; then
  exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" bash "$0" --on-display "$@"
fi
shift
prefix=$1 wine_run=$2 bin=$3 fixtures=$4

source "$(dirname "$0")/scenario_world.sh"
world_init "$prefix" "$wine_run" "$bin" "$fixtures"

# --- The scenarios -------------------------------------------------------------

begin numbering numbering
printf 'old' >"$out/README"
start_ostrevin
drag
choose_output
expect_dropped
expect_saved 'a.txt=one' 'a (2).txt=two' 'a (3).txt=three' 'README=old' 'README (2)=new readme'
expect_unused
rm -f "$out"/*
printf 'old' >"$out/a.txt"
w "$control" select "1,2"
drag
choose_output
expect_dropped
expect_saved 'a.txt=old' 'a (2).txt=one' 'a (3).txt=two'
end

begin first-run-settings single
start_ostrevin
drag
choose_output
expect_dropped
values=$(w reg query "$settings_key")
for name in UseMapi Profile ContactsFolder TasksFolder CalendarFolder ImportCompletedTasksAndAppts; do
  grep -q "^ *$name " <<<"$values" || fail "the settings key lacks $name: $values"
done
grep -q 'ContactsFolder *REG_SZ *Mailbox - E2E/Contacts' <<<"$values" || fail "the contacts folder: $values"
record_has MAPILogonEx || fail "no MAPI logon with the switch on"
end

begin other-formats single
start_ostrevin
w "$dragsource" --window Ostrevin --format CF_TEXT --format CF_UNICODETEXT --timeout 30 >"$drag_report" &
drag_pid=$!
expect_refused
[ "$(w "$control" running)" = 0 ] || fail "the stand-in was started"
! w "$windowcheck" controls TZereZirurodAvavLaunchForm >/dev/null || fail "a session window was made"
end

begin non-mail-quick nonmail-quick
start_ostrevin
drag
expect_refused
expect_unused
end

begin non-mail-slow nonmail-slow
start_ostrevin
drag
choose_output
w "$windowcheck" find "$progress" 30 --class TVemCancelableForm >/dev/null || fail "no progress window"
w "$windowcheck" gone "$progress" 30 --class TVemCancelableForm || fail "the progress window stayed"
expect_dropped
expect_saved
expect_unused
end

begin folder-dialog-cancelled single
start_ostrevin
drag --leave
drag_result
expect_unused
drag
w "$windowcheck" click "$browser" Cancel 30 || fail "the folder browser did not come"
drag_result
expect_saved
! w "$windowcheck" find "$progress" 1 --class TVemCancelableForm >/dev/null || fail "a progress window is open"
expect_unused
end

begin progress-cancelled cancel
start_ostrevin
drag
choose_output
w "$windowcheck" find "$progress" 30 --class TVemCancelableForm >/dev/null || fail "no progress window"
for _ in $(seq 100); do [ -e "$out/mail1.txt" ] && break; sleep 0.1; done
w "$windowcheck" click "$progress" Cancel 10 --class TVemCancelableForm || fail "no Cancel button"
drag_result
count=$(ls "$out" | wc -l)
{ [ "$count" -ge 1 ] && [ "$count" -le 2 ]; } || fail "cancelling kept $count files: $(ls "$out")"
[ "$(cat "$out/mail1.txt")" = 1 ] || fail "the first file is damaged"
expect_no_report "cancelling showed an error"
expect_unused
end

# The failed save ends in the exception dialog: its message, its details
# (built after it is shown), and the details mailed through the stand-in
# MAPI provider as "Error Details.txt".
begin save-fails failing
start_ostrevin
drag --timeout 120
choose_output
dialog='Ostrevin  (Application Error)'
wait_for_report "$dialog"
grep -q '^child=Edit|Cannot save the attachment to .*Отчёт 报告.txt\.$' <<<"$shown" || fail "no message: $shown"
grep -q '^Exception class: EOleSysError$' <<<"$shown" || fail "no class in the details: $shown"
grep -q '^OLE Exception Code: 0x80070005 (-2147024891)$' <<<"$shown" || fail "no OLE code in the details: $shown"
expect_report_names_save
details=$(sed -n '/^child=Edit|-\{37\}$/,/^child=/p' <<<"$shown" | sed '1s/^child=Edit|//;$d')
w "$windowcheck" click "$dialog" 'Email Issue to Community' 10 --class TVemExceptionDialog --post ||
  fail "no e-mail button"
w "$windowcheck" click 'Email Issue to Community' OK 30 || fail "no e-mail form"
for _ in $(seq 60); do record_has MAPISendMailW && break; sleep 0.5; done
record_has MAPISendMailW || fail "no mail reached the stand-in MAPI provider"
mail=$(sed -n '/^\[MAPISendMailW\]/,$p' "$mapi_record" | tr -d '\r')
grep -q '^Subject=Ostrevin Issue: Cannot save the attachment to .*Отчёт 报告.txt\.$' <<<"$mail" || fail "subject: $mail"
grep -q '^File1.PathName=.*\\Error Details.txt$' <<<"$mail" || fail "attachment: $mail"
attached=$(sed -n 's/^File1.Bytes=//p' <<<"$mail" | xxd -r -p | iconv -f UTF-16 -t UTF-8 | tr -d '\r')
[ "$attached" = "$details" ] || fail "the attachment is not the details: [$attached] against [$details]"
grep -q 'Отчёт 报告.txt' <<<"$attached" || fail "the attachment lost the attachment's name: $attached"
w "$windowcheck" click "$dialog" OK 10 --class TVemExceptionDialog || fail "cannot dismiss the report"
drag_result
expect_saved 'saved.txt=saved'
expect_unused
end

begin hostile-names hostile
printf 'keep' >"$out/report.txt"
win_ini=$(md5sum <"$prefix/drive_c/windows/win.ini")
start_ostrevin
drag
choose_output
expect_dropped
[ "$(cat "$out/report.txt")" = keep ] || fail "report.txt was overwritten"
count=$(ls "$out" | wc -l)
[ "$count" -eq 15 ] || fail "expected 14 new files besides report.txt, got $count: $(ls "$out")"
for name in evil.txt win.ini up.txt stream.txt _CON _lpt1.txt Attachment 'Attachment (2)' end \
  'q_u_o_t_e_s_d.txt' 'half _ pair.txt' 'Report (2).TXT' 'report (3).txt'; do
  [ -f "$out/$name" ] || fail "no file $name: $(ls "$out")"
done
long=$(ls "$out" | grep '^nnnn')
[[ "$long" == *.pdf ]] || fail "the long name lost its extension: $long"
escaped=$(find "$prefix/drive_c" \( -name evil.txt -o -name up.txt -o -name 'stream.txt' -o -name 'a' \) \
  -not -path "$out/*")
[ -z "$escaped" ] || fail "files written outside the folder: $escaped"
[ "$(md5sum <"$prefix/drive_c/windows/win.ini")" = "$win_ini" ] || fail "win.ini was changed"
expect_unused
end

begin outlook-crashed-between-drags single
start_ostrevin
drag
choose_output
expect_dropped
first_pid=$(w "$control" pid)
w "$control" crash
w "$control" wait-exit "$first_pid" || fail "the stand-in did not end"
drag
choose_output
expect_dropped
expect_saved 'a.txt=single' 'a (2).txt=single'
[ "$(w "$control" pid)" != "$first_pid" ] || fail "no new stand-in"
expect_unused
end

begin outlook-quits-during-drag single
start_ostrevin
go=$prefix/drive_c/e2e/go
rm -f "$go"
w "$dragsource" --window Ostrevin --format RenPrivateSourceFolder --leave --hold-until 'C:\e2e\go' \
  --timeout 60 >"$drag_report" &
drag_pid=$!
for _ in $(seq 300); do grep -q holding "$drag_report" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 100); do record_has MAPILogonEx && break; sleep 0.1; done
record_has MAPILogonEx || fail "the drag did not take the session"
quit_pid=$(w "$control" pid)
w "$control" quit
w "$control" wait-exit "$quit_pid" || fail "the stand-in did not quit"
sleep 0.5
! record_has Logoff || fail "logged off while the drag held the session"
touch "$go"
drag_result
for _ in $(seq 50); do record_has Logoff && break; sleep 0.1; done
record_has Logoff || fail "no log-off when the drag ended"
expect_no_report "logging off the gone Outlook showed an error"
expect_unused
end

begin mapi-switched-off single
w reg add "$settings_key" /v UseMapi /t REG_DWORD /d 0 /f >/dev/null
start_ostrevin
drag
choose_output
expect_dropped
expect_saved 'a.txt=single'
! record_has MAPILogonEx || fail "MAPI logged on with the switch off"
end

begin mapi-failing single 'LogonResult=0x80040111'
start_ostrevin
drag
expect_refused
drag
expect_refused
expect_no_report "a refused drag showed an error"
expect_unused
end

# --- Faults the save must survive -------------------------------------------

# The report of a failed save: the exception dialog over Ostrevin (captioned
# by the kind of error), dismissed.
expect_reported() {
  local caption=
  for _ in $(seq 300); do
    caption=$(w "$windowcheck" visible | sed -n 's/^window=TVemExceptionDialog|//p' | head -n 1)
    [ -n "$caption" ] && break
    sleep 0.1
  done
  [ -n "$caption" ] || fail "the failure was not reported"
  w "$windowcheck" click "$caption" OK 10 --class TVemExceptionDialog || fail "cannot dismiss the report"
}
expect_no_progress() {
  ! w "$windowcheck" find "$progress" 1 --class TVemCancelableForm >/dev/null || fail "the progress window stayed"
}
# No file of these names anywhere in the prefix outside the output folder.
expect_nothing_outside() {
  local pattern=() name
  for name in "$@"; do pattern+=(-o -name "$name"); done
  local escaped
  escaped=$(find "$prefix/drive_c" \( "${pattern[@]:1}" \) -not -path "$out/*")
  [ -z "$escaped" ] || fail "files written outside the folder: $escaped"
}

# A folder nothing can be created in: immutable for root, read-only for
# anyone else.
make_read_only() { if [ "$(id -u)" = 0 ]; then chattr +i "$1"; else chmod a-w "$1"; fi; }
make_writable() { if [ "$(id -u)" = 0 ]; then chattr -i "$1"; else chmod u+w "$1"; fi; }
trap 'make_writable "$out" 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT

begin read-only-folder single
make_read_only "$out"
if touch "$out/probe" 2>/dev/null; then fail "cannot make the output folder read-only"; fi
start_ostrevin
drag
choose_output
expect_reported
drag_result
make_writable "$out"
expect_saved
expect_no_progress
expect_nothing_outside a.txt
expect_unused
end

begin folder-deleted-during-save cancel
start_ostrevin
drag
choose_output
w "$windowcheck" find "$progress" 30 --class TVemCancelableForm >/dev/null || fail "no progress window"
for _ in $(seq 100); do [ -e "$out/mail1.txt" ] && break; sleep 0.1; done
[ -e "$out/mail1.txt" ] || fail "the first file was not saved"
rm -rf "$out"
expect_reported
drag_result
[ ! -e "$out" ] || fail "the deleted folder came back: $(ls "$out")"
expect_no_progress
expect_nothing_outside 'mail*.txt'
expect_unused
mkdir -p "$out"
end

begin outlook-killed-during-save crash-save
start_ostrevin
drag
choose_output
expect_reported
drag_result
expect_saved 'first.txt=first'
expect_no_progress
expect_unused
[ "$(w "$control" running)" = 0 ] || fail "the stand-in is still running"
w "$standin" /regserver "$(host_path "$fixtures/single")" || fail "the stand-in refuses fixture single"
drag
choose_output
expect_dropped
expect_saved 'first.txt=first' 'a.txt=single'
expect_unused
end

begin names-in-other-scripts-and-cases worldwide
printf 'old notes' >"$out/notes.txt"
start_ostrevin
drag
choose_output
expect_dropped
expect_saved 'notes.txt=old notes' 'NOTES (2).TXT=new notes' 'Привет.txt=ru' 'Καλημέρα.txt=el' '你好.txt=zh' \
  'smile 😀.txt=emoji'
expect_unused
end

echo "PASS: saving attachments"
