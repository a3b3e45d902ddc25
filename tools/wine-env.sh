# Sourced by the bench scripts: the environment every Wine run of the project shares.
zel_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${ZEL_WINEPREFIX:-$zel_top/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8

# Creates the prefix on first use (10-20 s), once even when several runs start together.
zel_wine_prefix_ready() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1 </dev/null
      wineserver -w 2>/dev/null
    fi
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run: could not create the prefix $WINEPREFIX" >&2; exit 1; }
    zel_japanese_font_names
  ) 9>"$WINEPREFIX.lock"
}

# A Windows with the Japanese language has its Japanese fonts under their own names whatever its
# code page. Wine gives the IPA fonts those names only under code page 932, so a prefix running
# a Japanese UI on code page 1252 would draw the dialogs' "ＭＳ Ｐゴシック" with a Western font, in
# boxes. The prefix gets the names once, each replaced by IPAゴシック as under code page 932. (The
# English dialogs' "MS Shell Dlg 2" is left to Wine: a Western Windows shows them in its own font.)
zel_japanese_font_names() {
  grep -q 'Wine\\\\Fonts\\\\Replacements' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  local reg
  reg=$(mktemp /tmp/zel-fonts.XXXXXX)
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"ＭＳ Ｐゴシック"="IPAGothic"' '"ＭＳ ゴシック"="IPAGothic"' \
    | iconv -f UTF-8 -t UTF-16 > "$reg.reg"
  wine regedit /S "$(winepath -w "$reg.reg" 2>/dev/null)" >/dev/null 2>&1 </dev/null
  wineserver -w 2>/dev/null
  rm -f "$reg" "$reg.reg"
}

# For shell-level tests: fails (never skips) unless the display, the given tools and the prefix
# are there.
zel_test_bench_ready() {
  [ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run through make test)"; return 1; }
  local tool
  for tool in wine "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (make deps)"; return 1; }
  done
  zel_wine_prefix_ready
}
