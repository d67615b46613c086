#!/usr/bin/env bash
# The note over a drawing that says what went wrong with a sentence (a malformed line, an
# abandoned parse) is drawn in red, as a browser renders it: the picture is rendered by headless
# Chromium and the note's pixels are read back from the PNG.
#
#   svg_notes_test.sh SYNTHOR
#
# Skipped (status 77) without chromium (scripts/install-deps --ci installs it).
set -uo pipefail

program=$1
browser=$(command -v chromium || command -v chromium-browser) || {
  echo "chromium is not installed"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'X:np = >N:ART X:N ;\n' >"$work/grammar"
# The second line has no function: the record notes it over the partial trees.
printf 'the "the" ART @>N\nold "old" ADJ\ndog "dog" N @SUBJ\n' >"$work/input"
"$program" --corpus --format=svg "$work/grammar" <"$work/input" 2>/dev/null |
  sed -n '/^<?xml/,/^<\/svg>/p' >"$work/note.svg"
grep -q 'class="note"' "$work/note.svg" || {
  echo "no note in the drawing"
  cat "$work/note.svg"
  exit 1
}
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
  --window-size=600,120 --screenshot="$work/note.png" "file://$work/note.svg" >/dev/null 2>&1
[[ -s $work/note.png ]] || {
  echo "chromium made no picture"
  exit 1
}

# Counts the red and the dark pixels of the note's line (the top 44 pixels: margin and note).
/usr/bin/python3 - "$work/note.png" <<'PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), f"unexpected PNG kind {depth}/{colour}"
    step = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * step, [], bytearray(width * step)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up, corner = previous[x], previous[x - step] if x >= step else 0
            if kind == 1: line[x] = (line[x] + left) & 255
            elif kind == 2: line[x] = (line[x] + up) & 255
            elif kind == 3: line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return rows

rows = pixels(sys.argv[1])[:44]
red = sum(1 for row in rows for r, g, b in row if r > 120 and g < 80 and b < 80)
dark = sum(1 for row in rows for r, g, b in row if r < 80 and g < 80 and b < 80)
print(f"note line: {red} red pixels, {dark} dark ones")
if red < 50 or dark > red // 4:
    print("the note is not drawn in red")
    sys.exit(1)
PY
