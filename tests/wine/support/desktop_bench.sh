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
