#!/usr/bin/env bash
# The benchmarks, from one run: whole runs of the program against a plain Qt program that shows the same
# (instructions under callgrind and peak memory, judged; CPU time, printed), the main list's rebuild and
# the calendar's year step (judged), and the start-up against a bare Qt window (printed). Release builds,
# under one Xvfb. Prints each judged figure beside its goal. See bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build-bench}
JOBS=${JOBS:-4}
RUNS=${RUNS:-30}
PAIRS=${PAIRS:-20}

./scripts/install-deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDATROVIX_BENCH=ON -DDATROVIX_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" >/dev/null

work=$(mktemp -d)
# The runtime folder in memory, as a desktop session has it (/run/user/<uid> is a tmpfs): the single
# instance's socket lives there.
runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
xvfb_pid=
bus_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$work" "$runtime"
}
trap cleanup EXIT

# One X server for every whole-process run; it picks a free display number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$runtime"
chmod 700 "$runtime"
# A session bus, as on a desktop: without one, every Qt program forks to look for one at start-up.
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$work/bus"
bus_pid=$(sed -n 2p "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")

# A data file with 400 entries, all inside the period shown around today (20 days each way); with
# "today", every tenth entry falls on today.
write_data_file() {
  local folder=$1 due_today=$2 i k
  mkdir -p "$folder"
  local -a days=() months=()
  for k in $(seq -20 20); do
    days+=("$(date -d "$k days" +%-d)")
    months+=("$(date -d "$k days" +%-m)")
  done
  {
    printf '20\n20\n200\t100\n160\t120\n500\n190\t12\n2\t0\t// language / cal-autostart\n'
    for i in $(seq 0 34); do printf '1\tH%d\n' "$i"; done
    for i in $(seq 0 399); do
      k=$(( (i * 7) % 41 ))
      if [ "$k" -eq 20 ]; then k=21; fi          # offset 0: not today
      if [ "$due_today" = yes ] && [ $((i % 10)) -eq 0 ]; then k=20; fi
      local marker='*'
      case $((i % 6)) in 0) marker=z ;; 3) marker=m ;; esac
      printf '%s\t%s\t%s\tName %d J\xc3\xbcrgen\t%s\n' "${days[$k]}" "${months[$k]}" $((1950 + i % 70)) "$i" "$marker"
    done
  } >"$folder/DatrovaPrefsDataFile"
}
write_data_file "$work/none" no
write_data_file "$work/today" yes
mkdir "$work/empty" # no data file: the first start

startup="$BUILD/bin/bench_startup"
bare="$BUILD/bin/bench_bareqt"
for c in none today; do
  XDG_CONFIG_HOME="$work/$c" "$startup" || { echo "bench_startup failed" >&2; exit 1; }
done

echo "== start-up, side by side ($RUNS runs each)"
hyperfine -N --warmup 3 --runs "$RUNS" --export-csv "$work/startup.csv" \
  -n "ours: 400 entries; none due today" "env XDG_CONFIG_HOME=$work/none $startup" \
  -n "ours: 400 entries; 40 due today" "env XDG_CONFIG_HOME=$work/today $startup" \
  -n "bare Qt window" "$bare"

# Whole runs against the yardstick: what the main window shows is taken from the program itself (from a
# copy of each data folder, as the program writes its data file when it quits).
for c in none empty today; do
  rm -rf "$work/scratch"
  cp -r "$work/$c" "$work/scratch"
  XDG_CONFIG_HOME="$work/scratch" "$startup" --write-shown "$work/shown-$c" ||
    { echo "bench_startup --write-shown failed" >&2; exit 1; }
done
echo
echo "== whole runs against the yardstick ($PAIRS paired runs per case, then one of each under callgrind)"
silent="40 today, silent yardstick" # the sound's own cost, shown apart: no goal
python3 bench/wholerun.py --runs "$PAIRS" --csv "$work/wholerun.csv" --summary "$work/wholerun.tsv" --callgrind \
  --ours "$BUILD/bin/datrovix" --yardstick "$BUILD/bin/bench_yardstick" \
  "none today=$work/none:$work/shown-none" \
  "no data file=$work/empty:$work/shown-empty" \
  "40 today=$work/today:$work/shown-today:$BUILD/bin/bench_yardstick_sound" \
  "$silent=$work/today:$work/shown-today" | tee "$work/wholerun.txt"

# Peak resident memory in KiB: the median of five runs.
peak_kib() {
  local i
  for i in 1 2 3 4 5; do
    /usr/bin/time -f %M -o "$work/time" "$@" >/dev/null 2>&1
    cat "$work/time"
  done | sort -n | sed -n 3p
}
mem_none=$(XDG_CONFIG_HOME="$work/none" peak_kib "$startup")
mem_today=$(XDG_CONFIG_HOME="$work/today" peak_kib "$startup")
mem_bare=$(peak_kib "$bare")

# Google Benchmark medians in milliseconds, off screen like the tests.
gbench_ms() {
  local program=$1 name=$2
  [ -x "$program" ] || { echo "n/a"; return; }
  QT_QPA_PLATFORM=offscreen "$program" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/gbench.csv" --benchmark_out_format=csv >/dev/null 2>&1
  awk -F, -v n="${name}" '$1 ~ "^\"" n "(/[^\"]*)?_median\"$" {
      t = $3; u = $5; gsub(/"/, "", u)
      if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
      printf "%.3f", t }' "$work/gbench.csv"
}
rebuild=$(gbench_ms "$BUILD/bench/bench_mainlist" BM_MainListRebuild)
yearstep=$(gbench_ms "$BUILD/bench/bench_yearstep" BM_YearStep)

# The median of each command's runs (column 4 of hyperfine's CSV), steadier than the mean on a busy
# machine.
median_ms() { awk -F, -v n="$1" '$1 == n { printf "%.1f", $4 * 1000 }' "$work/startup.csv"; }
t_none=$(median_ms "ours: 400 entries; none due today")
t_today=$(median_ms "ours: 400 entries; 40 due today")
t_bare=$(median_ms "bare Qt window")
# CPU time (user + system, mean): what the program itself costs, less swayed by a busy machine.
cpu_ms() { awk -F, -v n="$1" '$1 == n { printf "%.1f", ($5 + $6) * 1000 }' "$work/startup.csv"; }
c_none=$(cpu_ms "ours: 400 entries; none due today")
c_today=$(cpu_ms "ours: 400 entries; 40 due today")
c_bare=$(cpu_ms "bare Qt window")

# figure, value, goal test as an awk expression on x
line() {
  local label=$1 value=$2 goal=$3 test=$4 verdict
  if [ "$value" = n/a ]; then verdict="not built"
  else verdict=$(awk -v x="$value" "BEGIN { print (($test) ? \"met\" : \"MISSED\") }"); fi
  printf '%-52s %14s   goal %-8s %s\n' "$label" "$value" "$goal" "$verdict"
}
shown() { printf '%-52s %14s\n' "$1" "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo
echo "== results (machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'))"
echo "whole runs against the yardstick (ours / yardstick; instructions: one callgrind run of each;"
echo "peak memory and CPU time: medians of the paired runs; CPU time wanders with the machine's load)"
# wholerun.py's summary: case, figure, ours, yardstick, ratio.
for c in "none today" "no data file" "40 today" "$silent"; do
  for figure in instructions memory cpu; do
    IFS=$'\t' read -r ours yard value < <(awk -F'\t' -v c="$c" -v f="$figure" \
      '$1 == c && $2 == f { print $3 "\t" $4 "\t" $5 }' "$work/wholerun.tsv") || continue # none: no paired runs (PAIRS=0)
    case "$figure" in
      instructions) what="instructions"; unit=M
        ours=$(awk -v a="$ours" 'BEGIN { printf "%.1f", a / 1e6 }')
        yard=$(awk -v a="$yard" 'BEGIN { printf "%.1f", a / 1e6 }') ;;
      memory) what="peak memory"; unit=KiB ;;
      cpu) what="CPU time"; unit=ms ;;
    esac
    shown "$what, $c ($unit)" "$ours / $yard"
    if [ "$figure" = cpu ] || [ "$c" = "$silent" ]; then shown "$what ratio, $c" "$value"
    elif [ "$figure" = instructions ]; then line "$what ratio, $c" "$value" "<= 1.10" "x <= 1.10"
    else line "$what ratio, $c" "$value" "<= 1.05" "x <= 1.05"; fi
  done
done
line "main list rebuild, 400 entries (ms, median)" "$rebuild" "< 2" "x < 2"
line "year calendar, one year step (ms, median)" "$yearstep" "< 8" "x < 8"
echo "start-up against a bare Qt window (bench_startup / bench_bareqt; no goal)"
shown "start-up, bare Qt window (ms, median)" "$t_bare"
shown "start-up, ours, none due today (ms, median)" "$t_none"
shown "start-up, ours, 40 due today (ms, median)" "$t_today"
shown "start-up ratio, none due today" "$(ratio "$t_none" "$t_bare")"
shown "start-up ratio, 40 due today" "$(ratio "$t_today" "$t_bare")"
shown "start-up CPU time ratio, none due today" "$(ratio "$c_none" "$c_bare")"
shown "start-up CPU time ratio, 40 due today" "$(ratio "$c_today" "$c_bare")"
shown "peak memory, bare Qt window (KiB)" "$mem_bare"
shown "peak memory, ours, none due today (KiB)" "$mem_none"
shown "peak memory, ours, 40 due today (KiB)" "$mem_today"
shown "peak memory ratio, none due today" "$(ratio "$mem_none" "$mem_bare")"
shown "peak memory ratio, 40 due today" "$(ratio "$mem_today" "$mem_bare")"
