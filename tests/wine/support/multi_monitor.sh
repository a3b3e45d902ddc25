# Sourced by the multi-monitor Wine tests after tools/wine-env.sh: a desktop of several monitors
# for Wine. Plain Xvfb gives Wine one monitor whatever its screens; what works is an Xephyr
# display with one head per monitor, Xinerama on and RandR off (Wine then takes the heads from
# Xinerama), on an Xvfb host. Both take free display numbers of their own (-displayfd), or the
# two given in ZEL_MONITOR_DISPLAYS ("45 46": host, then Xephyr).

zel_monitors_host_pid=""
zel_monitors_guest_pid=""
zel_monitors_dir=""

# The display number a server wrote into FILE once it was ready; waits 10 s at most.
zel_monitors_display_of() {
  local file=$1 i
  for ((i = 0; i < 40; i++)); do
    if [ -s "$file" ]; then
      tr -d '\n' <"$file"
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# Starts a desktop whose monitors are the heads given as WIDTHxHEIGHT+X+Y (the head's place in
# the X screen; Wine makes the first head the primary unless PrimaryMonitor says otherwise) and
# points DISPLAY at it. Ends a desktop started before.   zel_monitors_start HEAD...
zel_monitors_start() {
  zel_monitors_stop
  command -v Xephyr >/dev/null || { echo "FAIL: Xephyr is missing (make deps: xserver-xephyr)"; return 1; }
  command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is missing (make deps)"; return 1; }
  local width=0 height=0 head size rest x y w h
  local heads=()
  for head in "$@"; do
    size=${head%%+*}; rest=${head#*+}; x=${rest%%+*}; y=${rest#*+}
    w=${size%x*}; h=${size#*x}
    heads+=(-origin "$x,$y" -screen "$size")
    ((x + w > width)) && width=$((x + w))
    ((y + h > height)) && height=$((y + h))
  done
  zel_monitors_dir=$(mktemp -d /tmp/zel-monitors.XXXXXX)
  local numbers=(${ZEL_MONITOR_DISPLAYS:-})
  local hostName=() guestName=()
  [ ${#numbers[@]} -eq 2 ] && hostName=(":${numbers[0]}") && guestName=(":${numbers[1]}")
  Xvfb "${hostName[@]}" -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp 3>"$zel_monitors_dir/host" \
    >"$zel_monitors_dir/host.log" 2>&1 </dev/null &
  zel_monitors_host_pid=$!
  local host guest
  host=$(zel_monitors_display_of "$zel_monitors_dir/host") || { echo "FAIL: the Xvfb host did not start"; return 1; }
  DISPLAY=:$host Xephyr "${guestName[@]}" -displayfd 3 "${heads[@]}" +xinerama -extension RANDR -nolisten tcp 3>"$zel_monitors_dir/guest" \
    >"$zel_monitors_dir/guest.log" 2>&1 </dev/null &
  zel_monitors_guest_pid=$!
  guest=$(zel_monitors_display_of "$zel_monitors_dir/guest") || { echo "FAIL: Xephyr did not start"; cat "$zel_monitors_dir/guest.log"; return 1; }
  export DISPLAY=:$guest
}

# Ends the desktop's two servers (only those this shell started).
zel_monitors_stop() {
  local pid
  for pid in "$zel_monitors_guest_pid" "$zel_monitors_host_pid"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  zel_monitors_guest_pid=""
  zel_monitors_host_pid=""
  [ -n "$zel_monitors_dir" ] && rm -rf "$zel_monitors_dir"
  zel_monitors_dir=""
}

# A desktop of the heads given (WIDTHxHEIGHT+X+Y) for the prefix, with Wine's primary setting
# (- for none) and its Windows version; the prefix's processes start afresh on it (they bind to
# the display of the first of them). Needs desktop_bench.sh (zel_reg_set). False, with a line
# saying what failed, when the desktop or a setting cannot be had.
zel_monitors_desktop() {  # PRIMARY VERSION HEAD...
  local primary=$1 version=$2 x11_key='HKCU\Software\Wine\X11 Driver'
  shift 2
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  zel_monitors_start "$@" || { echo "no desktop of heads $*"; return 1; }
  zel_wine_prefix_ready || { echo "no prefix"; return 1; }
  if [ "$primary" = - ]; then
    wine reg delete "$x11_key" /v PrimaryMonitor /f >/dev/null 2>&1 </dev/null
  else
    zel_reg_set "$x11_key" PrimaryMonitor "$primary" || { echo "cannot set PrimaryMonitor"; return 1; }
  fi
  zel_reg_set 'HKCU\Software\Wine' Version "$version" || { echo "cannot set the Windows version"; return 1; }
  # The X11 driver reads PrimaryMonitor when it starts: a fresh server after the setting.
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
}

# The start every multi-monitor test shares: a scratch folder in $scratch, no failure counted yet
# ($failures), and a clean-up on exit that ends the changer the test started ($changer), the
# prefix's server and the desktop, and removes the folder. fail ends the test with a reason;
# check_failed says what failed and counts it.   zel_monitors_test_begin NAME
zel_monitors_test_begin() {
  scratch=$(mktemp -d "/tmp/zel-$1.XXXXXX")
  changer=""
  failures=0
  trap zel_monitors_test_end EXIT
}
zel_monitors_test_end() {
  [ -n "${changer:-}" ] && kill "$changer" 2>/dev/null
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  zel_monitors_stop
  rm -rf "$scratch"
}
fail() { echo "FAIL: $*"; exit 1; }
check_failed() { echo "FAIL: $*"; failures=$((failures + 1)); }
