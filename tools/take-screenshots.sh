#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb, over the
# database of tools/screenshot-database.sql. The program runs from a copy in
# a temporary folder, so the CaseNumber.db of the build is never touched.
# Installs what it needs beyond the build: imagemagick, xdotool, openbox.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary="$root/build/src/velmora"
[[ -x "$binary" ]] || { echo "error: build the program first (make build)" >&2; exit 1; }

if [[ "${1:-}" != "--inside-xvfb" ]]; then
  bash "$root/tools/install-packages.sh" imagemagick xdotool openbox
  exec xvfb-run -a -s '-screen 0 1280x800x24 -dpi 96' "$0" --inside-xvfb
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$binary" "$work/velmora"
sqlite3 "$work/CaseNumber.db" < "$root/tools/screenshot-database.sql"
# A configuration folder of its own: no place, number, folder or recent file
# from an earlier start, and nothing left in the user's settings.
export XDG_CONFIG_HOME="$work/config"

openbox >/dev/null 2>&1 &
sleep 1
"$work/velmora" >/dev/null 2>&1 &
sleep 2

window_named() { xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
# Clicks at a point of a window's client area.
click_in() {
  xdotool windowactivate --sync "$1" mousemove --window "$1" "$2" "$3" click 1
  sleep 1
}
shoot() { import -frame -window "$1" "$root/docs/$2"; }
# Types a path into the file dialog of that title and opens it. A busy machine
# paints the dialog late and drops what is typed before: try again until it closes.
open_in_file_dialog() {
  local chooser
  chooser=$(window_named "$1")
  for _ in 1 2 3 4 5; do
    sleep 2
    xdotool windowactivate --sync "$chooser" key ctrl+a type --delay 20 "$2"
    sleep 1
    xdotool key Return
    sleep 2
    xdotool search --onlyvisible --name "^$1\$" >/dev/null || break
  done
}

main=$(window_named Velmora)
click_in "$main" 280 37 # Button2, "Расшифровать"
shoot "$main" main-window.png

# The editor after a click on court А40 and the Down key: the lists below
# follow the highlight to А41's compositions and its first one's divisions.
click_in "$main" 90 291 # Button1, "Структура судов"
editor=$(window_named 'Структура данных арбитражных судов')
click_in "$editor" 57 50 # DBGrid1, first court
xdotool key Down
sleep 1
shoot "$editor" editor.png

click_in "$editor" 579 322 # Button9, change the division
dialog=$(window_named 'Редактирования отделения')
shoot "$dialog" division-dialog.png
xdotool windowactivate --sync "$dialog" key Escape
sleep 1

click_in "$editor" 675 322 # Button8, delete the division
question=$(window_named 'Удаление записи')
shoot "$question" delete-question.png
xdotool windowactivate --sync "$question" key Escape
sleep 1

click_in "$main" 178 291 # the arrow of Button1
xdotool key Up Return # the last item, «О программе»
sleep 1
about=$(window_named 'Velmora 1.0')
shoot "$about" about.png
xdotool windowactivate --sync "$about" key Escape
sleep 1

# Loading a sheet of compositions and divisions: what it would write, before it writes.
cp "$root/tools/screenshot-documents/Составы.csv" "$work/phones.csv"
click_in "$main" 178 291 # the arrow of Button1
xdotool key Up Up Return # «Загрузить справочник…», above «О программе»
open_in_file_dialog 'Загрузить справочник' "$work/phones.csv"
preview=$(window_named 'Загрузка справочника')
sleep 1
shoot "$preview" reference-import.png
xdotool windowactivate --sync "$preview" key Escape
sleep 1

# The list window over the four kinds of documents a lawyer receives (a
# letter as text, a Word ruling, an Excel register, a PDF ruling), each
# opened through «Открыть…» and added to the list.
# xdotool types Cyrillic through remapped keys, now and then wrongly: the
# dialog gets Latin names.
docs="$root/tools/screenshot-documents"
cp "$docs/Письмо о ходе дел.txt" "$work/letter.txt"
cp "$docs/Определение.docx" "$work/ruling.docx"
cp "$docs/Реестр дел.xlsx" "$work/register.xlsx"
cp "$docs/Постановление.pdf" "$work/appeal.pdf"
xdotool windowactivate --sync "$main" key ctrl+l
sleep 1
list=$(window_named 'Список номеров дел')
xdotool windowsize --sync "$list" 1270 470 # sizeable: wide enough for the status column
sleep 2
for document in letter.txt ruling.docx register.xlsx appeal.pdf; do
  click_in "$list" 142 20 # OpenButton, «Открыть…»
  open_in_file_dialog 'Открыть документы' "$work/$document"
  sleep 2 # the reading done and the table drawn
done
# Without a compositor, the closed dialog's place stays black until the list repaints.
xdotool windowactivate --sync "$list"
sleep 2
shoot "$list" case-list.png
