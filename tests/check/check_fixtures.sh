#!/usr/bin/env bash
# Feeds veltrask-check broken copies of Data/ and expects each fault to be reported.
# Usage: check_fixtures.sh PATH/TO/veltrask-check PROJECT_ROOT
set -uo pipefail
checker=$1
root=$2
export VELTRASK_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A fresh copy of the data tree (music is only checked for presence, so it is linked).
fixture() {
  local dir="$work/$1"
  mkdir -p "$dir"
  cp -r "$root/Data" "$dir/Data"
  echo "$dir"
}

# Runs the checker on a fixture and expects a report line matching the pattern.
expect() {
  local dir=$1 pattern=$2 what=$3
  local out
  out=$("$checker" "$dir" 2>/dev/null)
  local status=$?
  if [ $status -ne 1 ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL: $what: expected a report matching /$pattern/ (exit $status)"
    echo "$out" | head -20
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

py=/usr/bin/python3

# A table shorter than the rules need.
d=$(fixture short)
$py - "$d/Data/Goods/goods_info.csv" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); open(p,'wb').write(b'\r\n'.join(b[:11])+b'\r\n')
PY
expect "$d" 'Data/Goods/goods_info.csv:0: holds 10 rows' "short goods table"

# Lines ended by LF only.
d=$(fixture lf)
$py - "$d/Data/Peerage/peerage_info.csv" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read(); open(p,'wb').write(b.replace(b'\r\n',b'\n'))
PY
expect "$d" 'Data/Peerage/peerage_info.csv:1: line ends with LF only' "LF-only line ends"

# Bytes that are not Shift-JIS.
d=$(fixture cp932)
$py - "$d/Data/Comment/comment_info.csv" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); b[2]=b'\x80\xff'+b[2]; open(p,'wb').write(b'\r\n'.join(b))
PY
expect "$d" 'Data/Comment/comment_info.csv:3: invalid Shift-JIS' "invalid CP932"

# Goods out of the grant schedule's order.
d=$(fixture order)
$py - "$d/Data/Goods/goods_info.csv" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); b[5],b[6]=b[6],b[5]; open(p,'wb').write(b'\r\n'.join(b))
PY
expect "$d" 'Data/Goods/goods_info.csv:[0-9]+: requiredLevel .* breaks the grant schedule' "unordered goods"

# Goods values that would let the game write a save it cannot load again: a delivery of
# 1000 weeks, a negative sale price, a price band beyond the largest unit price.
goods_value() {
  local name=$1 column=$2 value=$3 pattern=$4
  local d
  d=$(fixture "$name")
  $py - "$d/Data/Goods/goods_info.csv" "$column" "$value" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); f=b[3].split(b','); f[int(sys.argv[2])]=sys.argv[3].encode(); b[3]=b','.join(f); open(p,'wb').write(b'\r\n'.join(b))
PY
  expect "$d" "Data/Goods/goods_info.csv:4: $pattern" "$name"
}
goods_value "delivery of 1000 weeks" 15 1000 '(stage 0 purchaseWeeks above 48|16列目の値 1000 は使えません)'
goods_value "negative sale price" 13 -300 'stage 1 sells at or below'
goods_value "price band too high" 6 9999990 'stage 0 (prices above|price band)'

# A font without the game's characters.
d=$(fixture glyph)
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$d/Data/Font/meiryo.ttc"
expect "$d" 'has no glyph in the game.s font' "missing glyph"

# A tile id beyond the 840 tiles.
d=$(fixture tile)
$py - "$d/Data/Map/map0.csv" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); f=b[150].split(b','); f[7]=b'840'; b[150]=b','.join(f); open(p,'wb').write(b'\r\n'.join(b))
PY
expect "$d" 'Data/Map/map0.csv:151: (tile id 840 outside|8列目の値 840 は使えません)' "tile id 840"

# A browsing point on a blocked cell.
d=$(fixture reach)
$py - "$d/Data/Map/map0.csv" "$d/Data/List/check0.csv" <<'PY'
import sys
rows=open(sys.argv[1],'rb').read().split(b'\r\n')
blocked=None
for y in range(100):
    vals=rows[y].split(b',')
    for x in range(100):
        if vals[x].strip()!=b'0': blocked=(x,y); break
    if blocked: break
p=sys.argv[2]; b=open(p,'rb').read().split(b'\r\n')
b[0]=b'%d,%d,0' % blocked
open(p,'wb').write(b'\r\n'.join(b))
PY
expect "$d" 'unreachable: shopper to a browsing point' "unreachable browsing point"

# A correction map file that lost half its lines, and one whose header names no count.
d=$(fixture patches)
$py - "$d/Data/Decoration/Wall/wall03_s1.csv" "$d/Data/Object/obj02_s0.csv" <<'PY'
import sys
p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); open(p,'wb').write(b'\r\n'.join(b[:len(b)//2])+b'\r\n')
p=sys.argv[2]; b=open(p,'rb').read().split(b'\r\n'); b[0]=b'layer,x,y,tile,walk'; open(p,'wb').write(b'\r\n'.join(b))
PY
expect "$d" 'Data/Decoration/Wall/wall03_s1.csv:1: .*patches=' "patch file that lost lines"
expect "$d" 'Data/Object/obj02_s0.csv:1: the header names no patch count' "patch file without its count"

# Comment lines beyond the ones the comment roll draws from.
d=$(fixture comments)
$py - "$d/Data/Comment/comment_info.csv" <<'PY'
import sys; p=sys.argv[1]; b=open(p,'rb').read(); open(p,'wb').write(b+b'x\r\n'*300)
PY
expect "$d" 'Data/Comment/comment_info.csv:531: ' "comment lines too many"

# Sounds cut short: the sound output opens them by their head, so only their length tells.
d=$(fixture sounds)
$py - "$d/Data/Sound/004.wav" "$d/Data/Music/title.mp3" <<'PY'
import sys
for p in sys.argv[1:]: b=open(p,'rb').read(); open(p,'wb').write(b[:len(b)//3])
PY
expect "$d" 'Data/Sound/004.wav:0: .*(cut short|says [0-9]+ bytes)' "wave cut short"
expect "$d" 'Data/Music/title.mp3:0: the last frame is cut short' "MP3 cut short"

# A record line without its last field, a layout name given twice, script lines after the end.
d=$(fixture shapes)
$py - "$d/Data/Peerage/peerage_info.csv" "$d/Data/Info/point.csv" "$d/Data/Script/opening.txt" <<'PY'
import sys
p=sys.argv[1]; b=open(p,'rb').read().split(b'\r\n'); b[2]=b[2].rsplit(b',',1)[0]; open(p,'wb').write(b'\r\n'.join(b))
p=sys.argv[2]; b=open(p,'rb').read(); open(p,'wb').write(b+b.split(b'\r\n')[0]+b'\r\n')
p=sys.argv[3]; b=open(p,'rb').read(); open(p,'wb').write(b+b'[end]\r\n')
PY
expect "$d" 'Data/Peerage/peerage_info.csv:3: 項目が足りません' "a record without its last field"
expect "$d" 'Data/Info/point.csv:[0-9]+: 名前 .* は前の行にもあります' "a layout name given twice"
expect "$d" 'Data/Script/opening.txt:[0-9]+: \[end\] か \[change_script\] の後ろの行です' "script lines after the end"

[ $failures -eq 0 ] && echo "all checker fixtures reported" || exit 1
