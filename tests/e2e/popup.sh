#!/usr/bin/env bash
# The popup menu of the file list (a right click) switches the view and sorts;
# a click on a column header reverses the order.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

mkdir -p "$work/c"
for name in beta.jpg alfa.jpg gamma.jpg; do
  convert -size 40x30 xc:'#3070b0' "$work/c/$name"
done

start_quelmaro "C=$work/c"
header=220x14+10+114
shot
report_header=$(region "$header")
# Entries of the popup, from the top: View >, Invert All, Select All,
# Ascending Order, Decending Order, Order By >.
popup() { click 100 290 3; keys "$@"; }

popup Down Right Return  # View > List View
eventually '[ "$(region "$header")" != "$report_header" ]' || fail "List View kept the column header"
popup Down Right Down Return  # View > Detailed Report
eventually '[ "$(region "$header")" = "$report_header" ]' || fail "Detailed Report did not bring the header back"

popup Down Down Down Down Down Return  # Decending Order
focus_list
[ "$(listed 1)" = Gamma.jpg ] || fail "descending order does not start with gamma.jpg"
click 40 121  # the "Name" header
[ "$(listed 1)" = Alfa.jpg ] || fail "a click on Name did not sort ascending"
click 40 121
[ "$(listed 1)" = Gamma.jpg ] || fail "a second click on Name did not sort descending"

# The popup stays at the pointer until it is dismissed.
area=140x150+102+292
shot
before=$(region "$area")
click 100 290 3
eventually '[ "$(region "$area")" != "$before" ]' || fail "no popup menu at the pointer"
keep_shot screenshot-popup
keys Escape

close_quelmaro
echo "e2e popup: list view and back, descending order, header clicks reverse the order"
