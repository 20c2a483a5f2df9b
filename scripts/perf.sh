#!/usr/bin/env bash
# Performance figures of the game in a real X window on a virtual X server
# (Xvfb, so no GPU is needed): time from launch to the window being shown,
# resident memory and idle CPU at the menu and in play.
#   ./scripts/perf.sh [--runs N]
#   GEMFALL_BIN=path/to/gemfall ./scripts/perf.sh   # measure that binary, no build
# Builds the release binary (unless GEMFALL_BIN is set), runs it N times
# (default 5), each time with a fresh Xvfb and a fresh data directory holding a
# crafted record (level 3 under way, past the tutorial, signed in today), and
# prints the median, min and max of each figure. Per-run figures go to stderr,
# the table to stdout. Installs xvfb, xdotool, x11-utils and procps with
# apt-get when they are missing (as root or via sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  cat <<'EOF'
Usage: scripts/perf.sh [--runs N] [--help]

Measures the game in a 540x960 window on a virtual X server (Xvfb):
  start to window shown   launch to the window being mapped (viewable), ms
  resident memory, menu   VmRSS 3 s after the window is shown, MB (1024 kB)
  CPU idle at menu (5 s)  utime+stime over the next 5 s, % of one core
  CPU before the hint      utime+stime from 2.5 s to 5.5 s after clicking Continue
                          (the board has settled; its first hint is not due), % of one core
  resident memory, play   VmRSS 8 s after clicking Continue, MB
  CPU in play, idle board utime+stime over the next 12 s (two hint cycles), % of one core
  CPU paused               the same over 12 s with the pause panel open (its
                          board's hint plays on under it), % of one core
and prints the median, min and max over the runs, then the renderer the
game reports in its --log output (from one extra, unmeasured run).

Options:
  --runs N   number of measured runs, default 5
  --help     show this help and exit

Environment:
  GEMFALL_BIN=PATH   measure this binary instead of building
                     build/release/gemfall
EOF
}

runs=5
while [ $# -gt 0 ]; do
  case "$1" in
    --help | -h) usage; exit 0 ;;
    --runs | --runs=*)
      if [ "$1" = --runs ]; then
        [ $# -ge 2 ] || { echo "perf.sh: --runs needs a number" >&2; exit 2; }
        runs="$2"; shift
      else
        runs="${1#--runs=}"
      fi
      if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
        echo "perf.sh: --runs wants a positive whole number, not '$runs'" >&2
        exit 2
      fi
      ;;
    *) echo "perf.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

# --- tools: install (for measuring only) what is missing -------------------
need=()
command -v Xvfb >/dev/null 2>&1 || need+=(xvfb)
command -v xdotool >/dev/null 2>&1 || need+=(xdotool)
command -v xwininfo >/dev/null 2>&1 || need+=(x11-utils)
command -v ps >/dev/null 2>&1 || need+=(procps)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "perf.sh: missing ${need[*]} and no sudo to install them" >&2
    exit 1
  fi
  echo "perf.sh: installing ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt_install() { "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}" >&2; }
  if ! apt_install; then
    "${sudo[@]}" apt-get update -qq >&2
    apt_install
  fi
fi

# --- the binary -------------------------------------------------------------
if [ -n "${GEMFALL_BIN:-}" ]; then
  bin="$GEMFALL_BIN"
else
  command -v cmake >/dev/null 2>&1 || { echo "perf.sh: cmake is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  cmake --preset release >/dev/null
  cmake --build --preset release --target gemfall >&2
  bin=./build/release/gemfall
fi
[ -x "$bin" ] || { echo "perf.sh: '$bin' is not an executable file" >&2; exit 1; }
case "$bin" in /*) ;; *) bin="$PWD/$bin" ;; esac

size=540x960
screen=1080x1920x24
clk_tck="$(getconf CLK_TCK)"
map_timeout_us=10000000

# --- processes and temporary files, all removed on exit (also on Ctrl-C) ----
tmp="$(mktemp -d /tmp/gemfall-perf.XXXXXX)"
game=""
xvfb=""
nap=""
fail_why=""
# Ends one process we started: TERM, up to 2 s to go, then KILL.
stop_pid() {
  local pid="$1" i
  kill -TERM "$pid" 2>/dev/null || return 0
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    nap_for 0.02
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
stop_all() {
  # The game first, so that it does not see its X server vanish.
  if [ -n "$game" ]; then stop_pid "$game"; game=""; fi
  if [ -n "$xvfb" ]; then stop_pid "$xvfb"; xvfb=""; fi
}
cleanup() {
  stop_all
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Short waits without a process per wait: a read with a timeout on a FIFO
# that nobody writes to (plain sleep until it is open).
nap_for() {
  if [ -n "$nap" ]; then read -rt "$1" -u "$nap" || true; else sleep "$1"; fi
}
mkfifo "$tmp/nap"
exec {nap}<>"$tmp/nap"

# Sets now to the microseconds since the epoch, without a process (bash 5's
# EPOCHREALTIME); else with date.
# (The measuring steps all run in this shell, not in $(...) subshells, so that
# Ctrl-C during one of their waits ends the script.)
now=0
stamp() {
  if [ -n "${EPOCHREALTIME:-}" ]; then
    local t="${EPOCHREALTIME/[.,]/}"
    now=$((10#$t))
  else
    now=$(($(date +%s%N) / 1000))
  fi
}

# A fresh Xvfb. -displayfd lets it pick a free display and say when it is
# ready; -noreset keeps it from resetting each time a polling client
# (xwininfo) disconnects, which costs ~40 ms a time before the game connects.
display=""
start_xvfb() {
  local i
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -noreset -screen 0 "$screen" 3>"$tmp/display" >/dev/null 2>&1 {nap}<&- &
  xvfb=$!
  for ((i = 0; i < 500; i++)); do
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    nap_for 0.02
  done
  if [ ! -s "$tmp/display" ]; then
    fail_why="Xvfb did not start"
    return 1
  fi
  display=":$(head -n1 "$tmp/display")"
}

# A fresh data directory with a record that opens at the menu with Continue
# available, past the tutorial, signed in today (lastSignInTime is a UTC
# Windows file time, 100 ns steps since 1601), so no dialog covers the menu.
fresh_data() {
  local dir="$1" filetime
  rm -rf "$dir"
  mkdir -p "$dir"
  filetime=$((($(date +%s) + 11644473600) * 10000000))
  printf '{"userData": "{\\"guideStep\\":2,\\"gameLevel\\":3,\\"state\\":1,\\"score\\":2030,\\"startScore\\":2030,\\"starNum\\":20,\\"lastSignInTime\\":%s}"}\n' \
    "$filetime" >"$dir/prefs.json"
}

# Waits for the game's window (title "Gemfall") to be viewable. Method: a loop
# of `xwininfo -name Gemfall` (one call takes ~3 ms on Xvfb) with a 2 ms pause
# between calls, timed with $EPOCHREALTIME, so the figure is late by at most
# one poll, about 5 ms. (`xdotool search --sync` polls only every 0.5 s.)
# Sets map_us (launch to map, microseconds) and win_x, win_y, win_w, win_h;
# returns 1 when the game exits or nothing maps within 10 s.
wait_for_map() {
  local t0="$1" info
  while :; do
    if info="$(DISPLAY="$display" xwininfo -name Gemfall 2>/dev/null)" &&
      [[ "$info" == *"Map State: IsViewable"* ]]; then
      stamp
      map_us=$((now - t0))
      win_x="$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")"
      win_y="$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")"
      win_w="$(sed -n 's/^ *Width: *//p' <<<"$info")"
      win_h="$(sed -n 's/^ *Height: *//p' <<<"$info")"
      return 0
    fi
    kill -0 "$game" 2>/dev/null || { fail_why="the game exited before its window was shown"; return 1; }
    stamp
    if [ $((now - t0)) -ge "$map_timeout_us" ]; then
      fail_why="the window was not shown within 10 s"
      return 1
    fi
    nap_for 0.002
  done
}

# Launches the game on $display with data dir $1, extra flags after, output
# to $game_err. Sets t_launch (microseconds) just before the launch.
launch() {
  local dir="$1"
  shift
  stamp
  t_launch="$now"
  DISPLAY="$display" "$bin" --data-dir "$dir" --window "$size" "$@" >/dev/null 2>"$game_err" {nap}<&- &
  game=$!
}

# The Continue button of the menu, as a fraction of the window: found on a
# screenshot of the 540x960 window (xwd -root | xwdtopnm | pnmtopng), where
# the button spans x 0.245..0.755 and y 0.612..0.690; its middle is clicked.
click_continue() {
  local x y
  x=$((win_x + win_w * 50 / 100))
  y=$((win_y + win_h * 65 / 100))
  DISPLAY="$display" xdotool mousemove "$x" "$y" click 1
}

# The pause button at the top left: x 0.04..0.15, y 0.025..0.09 of the window.
click_pause() {
  DISPLAY="$display" xdotool mousemove "$((win_x + win_w * 9 / 100))" "$((win_y + win_h * 57 / 1000))" click 1
}

# Sets rss_mb to the VmRSS of $game (kB in /proc) in MB of 1024 kB.
rss_mb=""
read_rss() {
  local key value rest
  rss_mb=""
  while read -r key value rest; do
    if [ "$key" = "VmRSS:" ]; then
      rss_mb="$(awk -v k="$value" 'BEGIN { printf "%.1f\n", k / 1024 }')"
      return 0
    fi
  done 2>/dev/null <"/proc/$game/status"
  return 1
}

# utime+stime of $game (all its threads) in clock ticks, and the time read.
cpu_ticks=0
cpu_at=0
read_cpu() {
  local stat fields
  read -r stat 2>/dev/null <"/proc/$game/stat" || return 1
  stamp
  cpu_at="$now"
  # Past the ")" of the command name, field 3 (state) is index 0, so utime
  # (field 14) is index 11 and stime (field 15) index 12.
  read -ra fields <<<"${stat##*) }"
  cpu_ticks=$((fields[11] + fields[12]))
}

# Sets cpu_pct to the percent of one core $game uses over the next $1 s.
cpu_pct=""
cpu_over() {
  local t0 c0
  cpu_pct=""
  read_cpu || return 1
  t0="$cpu_at"
  c0="$cpu_ticks"
  sleep "$1"
  read_cpu || return 1
  cpu_pct="$(awk -v d="$((cpu_ticks - c0))" -v hz="$clk_tck" -v us="$((cpu_at - t0))" \
    'BEGIN { printf "%.2f\n", d / hz / (us / 1e6) * 100 }')"
}

alive() { kill -0 "$game" 2>/dev/null; }

# --- one extra, unmeasured run with --log: renderer, and a check that the
# Continue click reaches play. It also warms the file cache, so the first
# measured run does not pay for a cold start the others do not.
game_err="$tmp/log.txt"
: >"$game_err"
renderer=""
play_check=""
if start_xvfb && fresh_data "$tmp/data" && launch "$tmp/data" --log &&
  wait_for_map "$t_launch"; then
  sleep 3
  click_continue
  # The game leaves the menu for play, then asks for the play screen's banner
  # advert: that log line is the sign that play has begun.
  for ((i = 0; i < 50; i++)); do
    grep -q 'advert_event_show_banner' "$game_err" && { play_check=ok; break; }
    nap_for 0.1
  done
else
  play_check=unknown
  echo "perf.sh: log run: $fail_why" >&2
fi
renderer="$(grep -i 'renderer' "$game_err" | head -n 3 || true)"
stop_all

# --- the measured runs ------------------------------------------------------
game_err=/dev/null
map_ms=()
menu_mb=()
menu_cpu=()
play_mb=()
play_cpu=()
idle_cpu=()
pause_cpu=()
failed=0
for ((run = 1; run <= runs; run++)); do
  fail_why=""
  if start_xvfb && fresh_data "$tmp/data" && launch "$tmp/data" &&
    wait_for_map "$t_launch"; then
    m_ms="$(awk -v us="$map_us" 'BEGIN { printf "%.1f\n", us / 1000 }')"
    # The menu's entrance animation is over after 3 s.
    sleep 3
    if alive && read_rss && mb1="$rss_mb" && cpu_over 5 && c1="$cpu_pct" &&
      alive && click_continue; then
      # The board has come in and settled, and the loop slowed to its idle
      # pace, after 2.5 s; its first hint is due 5 s after the board came in:
      # 3 s of an idle board before the hint. After 8 s it shows its hint
      # every 6 s (5 s apart, 1 s long), so 12 s hold two of them wherever
      # the window falls.
      sleep 2.5
      cpu_over 3 && c0="$cpu_pct" || c0=""
      sleep 2.5
      # The pause panel's entrance is over after 1 s.
      if alive && read_rss && mb2="$rss_mb" && cpu_over 12 && c2="$cpu_pct" && alive &&
        click_pause && sleep 1 && cpu_over 12 && c3="$cpu_pct" && alive; then
        map_ms+=("$m_ms"); menu_mb+=("$mb1"); menu_cpu+=("$c1")
        play_mb+=("$mb2"); play_cpu+=("$c2"); pause_cpu+=("$c3")
        [ -n "$c0" ] && idle_cpu+=("$c0")
        printf 'run %d/%d: shown after %s ms; menu %s MB, %s %% CPU; board before its hint %s %% CPU; play %s MB, %s %% CPU; paused %s %% CPU\n' \
          "$run" "$runs" "$m_ms" "$mb1" "$c1" "${c0:-?}" "$mb2" "$c2" "$c3" >&2
      else
        fail_why="the game exited in play"
      fi
    else
      fail_why="the game exited at the menu (or the click failed)"
    fi
  fi
  if [ -n "$fail_why" ]; then
    failed=$((failed + 1))
    echo "run $run/$runs: FAILED: $fail_why" >&2
  fi
  stop_all
done

# --- the table --------------------------------------------------------------
# "median M UNIT  (min A, max B)" of the arguments after $1 (decimals) and
# $2 (unit).
summary() {
  local dec="$1" unit="$2"
  shift 2
  printf '%s\n' "$@" | sort -g | awk -v dec="$dec" -v unit="$unit" '
    { v[NR] = $1 }
    END {
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      f = "%." dec "f"
      printf "median " f " %s  (min " f ", max " f ")\n", m, unit, v[1], v[NR]
    }'
}

ok=${#map_ms[@]}
echo
failed_note=""
[ "$failed" -eq 0 ] || failed_note=" ($failed failed)"
echo "gemfall $size window on Xvfb, $ok of $runs runs measured$failed_note"
if [ "$ok" -gt 0 ]; then
  printf '  %-24s%s\n' "start to window shown" "$(summary 0 ms "${map_ms[@]}")"
  printf '  %-24s%s\n' "resident memory, menu" "$(summary 1 MB "${menu_mb[@]}")"
  printf '  %-24s%s\n' "CPU idle at menu (5 s)" "$(summary 1 % "${menu_cpu[@]}")"
  printf '  %-24s%s\n' "resident memory, play" "$(summary 1 MB "${play_mb[@]}")"
  [ ${#idle_cpu[@]} -gt 0 ] && printf '  %-24s%s\n' "CPU before hint, 3 s" "$(summary 1 % "${idle_cpu[@]}")"
  printf '  %-24s%s\n' "CPU in play, 12 s" "$(summary 1 % "${play_cpu[@]}")"
  printf '  %-24s%s\n' "CPU paused, 12 s" "$(summary 1 % "${pause_cpu[@]}")"
  echo "  (CPU from /proc utime+stime at $clk_tck ticks/s: one tick over 5 s is $(awk -v hz="$clk_tck" 'BEGIN { printf "%.1f", 100 / hz / 5 }') %)"
fi
if [ -n "$renderer" ]; then
  echo "renderer (from --log):"
  while IFS= read -r line; do echo "  $line"; done <<<"$renderer"
else
  echo "renderer: not reported in the --log output of this build"
fi
if [ -z "$play_check" ]; then
  echo "warning: in the --log run no sign of play followed the Continue click;" \
    "the 'play' figures may be of the menu" >&2
fi
[ "$ok" -gt 0 ]
