#!/usr/bin/env bash
# The window program's unattended run (trevanto --auto), as the schedule starts it:
# no display needed, nothing printed and no file of the archive folder touched when the
# server cannot be reached, the reason in the log and the exit status, and a wrong
# switch refused.
set -euo pipefail
program=$1
real_data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/archivi" "$work/state"
# The first draws of 1939: a Lotto archive to fill, and nothing overdue whatever the day.
head -c $((119 * 40)) "$real_data/00" >"$work/archivi/00"
before=$(ls -l --time-style=full-iso "$work/archivi")

# Nothing listens on port 9 of the loopback: no network, for this run, a failure the
# next run may not have (exit status 75, which the systemd unit takes as no failure).
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_STATE_HOME="$work/state" \
  XDG_CACHE_HOME="$work/cache" "$program" --auto --folder "$work/archivi" \
  --url http://127.0.0.1:9/storico.zip) || status=$?
[ -z "$out" ] || { echo "printed: $out" >&2; exit 1; }
[ "$status" = 75 ] || { echo "exit status $status, not 75" >&2; exit 1; }
[ "$before" = "$(ls -l --time-style=full-iso "$work/archivi")" ] || { echo "folder changed" >&2; exit 1; }
grep -q "scaricamento non riuscito" "$work/state/trevanto/auto.log" ||
  { cat "$work/state/trevanto/auto.log"; exit 1; }

if XDG_STATE_HOME="$work/state" "$program" --auto --cartella "$work/archivi"; then
  echo "a wrong switch was accepted" >&2
  exit 1
fi
grep -q "argomenti non validi" "$work/state/trevanto/auto.log"
echo "unattended run: ok"
