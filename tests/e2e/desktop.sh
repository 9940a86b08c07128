#!/usr/bin/env bash
# What the desktop gives the program and what it gives back: type icons from the
# icon theme under a bare window manager, and, through AT-SPI, the controls'
# names, the listed files and folders (names a Windows path cannot hold read
# as the characters they hold), the accessible focus following the selection,
# the properties text, and the notice for a file that is no picture, told to
# the screen reader each time the preview shows it.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"

adwaita=/usr/share/icons/Adwaita/16x16/mimetypes/image-x-generic.png
[ -f "$adwaita" ] || fail "adwaita-icon-theme is not installed"

mkdir -p "$work/c/sub" "$work/c/x:y"
for name in a.jpg b.jpg c.jpg 'a\b.jpg' 'pipe|"quote".jpg'; do
  convert -size 40x30 xc:'#3070b0' "$work/c/$name"
done
for name in roto.jpg zeta.jpg; do echo "no picture" > "$work/c/$name"; done

start_session_bus

start_quelmaro "C=$work/c"

# The .jpg entry's icon is the theme's picture icon (the theme reports itself as
# "hicolor", which has none: it comes from Adwaita), not the drawn page.
read -r ex ey ew eh < <(atspi extents a.jpg) || fail "no extents for a.jpg"
convert -size 16x16 xc:white "$adwaita" -composite "$work/expected.png"
theme_icon_shown() {
  convert "$work/last.png" -crop "${ew}x${eh}+${ex}+${ey}" +repage "$work/entry.png"
  match=$(compare -metric AE -fuzz 8% -subimage-search "$work/entry.png" "$work/expected.png" null: 2>&1 || true)
  [ "${match%% *}" = 0 ]
}
eventually theme_icon_shown || fail "a.jpg does not show the theme's image icon (best match: $match)"

# Each control by its name; the folder list's folders; the file list as a table
# of its entries, by their texts, with their columns.
expected="frame|Quelmaro|
text|PROPIEDADES DEL ARCHIVO|
combo box|Tipo de archivo|
combo box|Unidad|
tree|Carpetas|
table|Archivos|
image|Vista previa|Haga un click sobre la imagen para verla a pantalla completa
notification|Vista previa no disponible|
folders|c:\\ sub x:y
columns|Name Size Type Created
table cell|a.jpg||jpeg image|
table cell|a\\b.jpg||jpeg image|
table cell|b.jpg||jpeg image|
table cell|c.jpg||jpeg image|
table cell|pipe|\"quote\".jpg||jpeg image|
table cell|roto.jpg||jpeg image|
table cell|zeta.jpg||jpeg image|"
seen=$(atspi controls) || fail "AT-SPI: $seen"
[ "$seen" = "$expected" ] || fail "AT-SPI shows:
$seen"

# Moving the selection moves the accessible focus with it.
focus_list
seen=$(atspi focus Down Down) || fail "AT-SPI: $seen"
[ "$seen" = "focus a.jpg a\\b.jpg
selected a\\b.jpg
focused a\\b.jpg" ] || fail "focus after Down Down: $seen"
# The properties text reads, and copies, the name as it is.
wait_until 'text=$(atspi text "PROPIEDADES DEL ARCHIVO"); [[ $text == " Nombre del archivo:"*"A\\b.jpg"* ]]' ||
  fail "the properties text reads: $text"
name=$(shown_name)
[ "$name" = 'A\b.jpg' ] || fail "the properties text copies the name as '$name'"

# The press actions do what a click does: on an entry the preview shows it, on
# the preview the file opens.
atspi press c.jpg || fail "no press action on c.jpg"
name=$(shown_name)
[ "$name" = C.jpg ] || fail "after pressing c.jpg the properties name '$name'"
atspi press "Vista previa" || fail "no press action on the preview"
wait_opened
[ "$(cat "$work/opened")" = "$work/c/c.jpg" ] || fail "pressing the preview opened: $(cat "$work/opened")"

# The notice of a file that is no picture is told when it comes on screen
# (zeta.jpg after a picture) and again when it stays for the next one (roto.jpg).
seen=$(atspi notices End Up) || fail "AT-SPI: $seen"
message='notice Imagen no disponible\nNo es un archivo gráfico'
[ "$seen" = "$message"$'\n'"$message" ] || fail "notices after End Up: $seen"

close_quelmaro
echo "e2e desktop: theme image icon; through AT-SPI named controls, entries, names as they are, focus, press actions, the notice told"
