#!/usr/bin/env bash
# Under a dark theme (qt6ct's "darker" colours with the Fusion style, as a user
# sets it up), the text of every control the window colours reads on the
# colours the window gives it: the drive list, the filter list, the folder
# list's entries and the drop-down lists when open.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

scheme=/usr/share/qt6ct/colors/darker.conf
[ -f "$scheme" ] || fail "qt6ct is not installed (scripts/install-deps)"
mkdir -p "$work/c/sub" "$work/d" "$work/config/qt6ct"
convert -size 40x30 xc:'#3070b0' "$work/c/a.jpg"
cat > "$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=$scheme
custom_palette=true
style=Fusion
CONF
chmod -R a+rX "$work/config"
app_env=(QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config")

start_quelmaro "C=$work/c;D=$work/d"
drive_text=60x15+10+10 filter_text=100x15+412+10 folder_entry=80x14+40+53
measured=()
for place in drive_text filter_text folder_entry; do
  eventually "readable ${!place}" || fail "the $place does not read: contrast $saw"
  measured+=("$place ${saw##*: }")
done

# Each drop-down list open, the entries below the current one (c: and
# "Archivos Jpg" are highlighted, in the theme's own pair of colours).
for list in drive:100:200x15+10+40 filter:470:120x75+412+40; do
  IFS=: read -r name x area <<<"$list"
  shot
  before=$(region "$area")
  click "$x" 18
  eventually '[ "$(region "$area")" != "$before" ]' || fail "the $name list did not open"
  # The theme took: the lists open in its dark colours.
  dark=$(region "$area")
  awk -v b="$dark" 'BEGIN { exit !(b < 0.5) }' || fail "the open $name list is not dark (brightness $dark)"
  eventually "readable $area" || fail "the open $name list does not read: contrast $saw"
  measured+=("${name}_list ${saw##*: }")
  keys Escape
  # Closed, the light controls under it show again.
  eventually 'awk -v b="$(region "$area")" "BEGIN { exit !(b > 0.5) }"' || fail "the $name list did not close"
done
close_quelmaro
echo "e2e dark_theme: drive list, filter list, folder entries and both open lists read under a dark theme (contrast: $(IFS=,; echo "${measured[*]}"))"
