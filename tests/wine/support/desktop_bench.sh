# Sourced by the shell-level Wine tests after tools/wine-env.sh: the desktop's registry values,
# bounded waits, and a fresh wineserver after a virtual desktop.

zel_desktop_key='HKCU\Control Panel\desktop'

# A REG_SZ value of a registry key; empty when missing.   zel_reg_value KEY NAME
zel_reg_value() {
  wine reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p'
}

# Sets a REG_SZ value of a registry key.   zel_reg_set KEY NAME VALUE
zel_reg_set() {
  wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1 </dev/null
}

# Runs a command every quarter of a second until it succeeds, at most TRIES times; fails when it
# never did.   zel_wait_until TRIES COMMAND [ARGUMENTS...]
zel_wait_until() {
  local tries=$1 i
  shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}

# A virtual desktop leaves its size as the monitor's for every later program of the prefix: the
# prefix's server is ended, waited for and started afresh (persistent, as the bench keeps it).
zel_fresh_wineserver() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wineserver -p 2>/dev/null
}

# Stops the changer this shell started in the background ($changer) with ZEL_STOP.exe run from
# FOLDER, and waits 15 s at most for it to end; false, the changer killed, when it did not.
# $changer is empty afterwards.   zel_stop_changer FOLDER
zel_stop_changer() {
  (cd "$1" && wine ZEL_STOP.exe >/dev/null 2>&1 </dev/null)
  zel_changer_ended() { ! kill -0 "$changer" 2>/dev/null; }
  if ! zel_wait_until 60 zel_changer_ended; then
    kill "$changer" 2>/dev/null
    changer=""
    return 1
  fi
  changer=""
}

# ImageMagick's picture of a bitmap for a display position at a size, as the changer renders Fill
# (9, 11, 13) and Fit (the others): the mirror doubling first, then the scaling, Fit's bars in
# the colour "R G B".   zel_magick_reference SOURCE "R G B" POSITION WIDTH HEIGHT OUTPUT
zel_magick_reference() {
  local source=$1 background=$2 position=$3 size="$4x$5" out=$6
  local mirror=()
  case $position in
    11|12) mirror=('(' +clone -flop ')' +append) ;;
    13|14) mirror=('(' +clone -flop ')' +swap +append) ;;
  esac
  local bg="rgb(${background// /,})"
  case $position in
    9|11|13) /usr/bin/convert "$source" "${mirror[@]}" -resize "$size^" -gravity center -extent "$size" -type TrueColor "BMP3:$out" ;;
    *) /usr/bin/convert "$source" "${mirror[@]}" -resize "$size" -background "$bg" -gravity center -extent "$size" -type TrueColor "BMP3:$out" ;;
  esac
}
