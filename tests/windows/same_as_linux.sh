#!/usr/bin/env bash
# Gives the same update file and results texts to the Linux trevanto-cli and to the
# Windows one under Wine, in archive folders named with plain, accented and non-Latin
# letters, and checks that every file ends byte for byte the same, with the same exit
# statuses.
#
#   tests/windows/same_as_linux.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
linux_cli=$linux_build/cli/trevanto-cli
windows_cli=$windows_build/cli/trevanto-cli.exe
make_demo=$linux_build/demo/trevanto-make-demo
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$make_demo" "$work/demo" "$root/tests/data/real" >/dev/null
archives=$work/demo/archivi
real=$root/tests/data/real

# The newest record of an archive as a results text, the way a page reads.
months=(GEN FEB MAR APR MAG GIU LUG AGO SET OTT NOV DIC)
date_of() {  # DDMMMYYYY -> DD/MM/YYYY
  local record=$1 m
  for m in "${!months[@]}"; do
    [ "${record:2:3}" = "${months[$m]}" ] && printf '%s/%02d/%s' "${record:0:2}" $((m + 1)) "${record:5:4}"
  done
}
numbers_of() {  # record, first offset, count
  local record=$1 offset=$2 count=$3 k out=()
  for ((k = 0; k < count; k++)); do out+=($((10#${record:offset + 2 * k:2}))); done
  echo "${out[*]}"
}
lotto_record=$(tail -c 119 "$real/00")
super_record=$(tail -c 25 "$real/SE")
{
  echo "Estrazione del Lotto del $(date_of "$lotto_record")"
  wheels=(BARI CAGLIARI FIRENZE GENOVA MILANO NAPOLI PALERMO ROMA TORINO VENEZIA NAZIONALE)
  for w in "${!wheels[@]}"; do echo "${wheels[$w]} $(numbers_of "$lotto_record" $((9 + 10 * w)) 5)"; done
} >"$work/lotto.txt"
read -r -a se <<<"$(numbers_of "$super_record" 9 8)"
printf 'Concorso del %s: %s - %s - %s - %s - %s - %s\nJolly %s\nSuperStar %s\n' \
  "$(date_of "$super_record")" "${se[@]}" >"$work/superenalotto.txt"

export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
failures=0
for name in "Estrazioni" "Estrazioni più" "Архив Лото"; do
  for side in linux windows; do
    mkdir -p "$work/$side"
    cp -r "$archives" "$work/$side/$name"
    statuses=()
    for command in "superenalotto superenalotto.txt" "lotto lotto.txt" "update"; do
      if [ $side = linux ]; then
        (cd "$work" && "$linux_cli" --folder "$side/$name" $command >/dev/null 2>&1) && s=0 || s=$?
      else
        (cd "$work" && wine "$windows_cli" --folder "$side/$name" $command >/dev/null 2>&1) && s=0 || s=$?
      fi
      statuses+=("$s")
    done
    echo "${statuses[*]}" >"$work/$side.status"
  done
  if ! diff -r "$work/linux/$name" "$work/windows/$name" >/dev/null ||
     ! cmp -s "$work/linux.status" "$work/windows.status"; then
    echo "same_as_linux: \"$name\" differs (exit statuses: linux $(cat "$work/linux.status"), windows $(cat "$work/windows.status"))"
    diff -rq "$work/linux/$name" "$work/windows/$name" || true
    failures=$((failures + 1))
  else
    echo "same_as_linux: \"$name\": same files, exit statuses $(cat "$work/linux.status")"
  fi
done
[ "$failures" -eq 0 ]
