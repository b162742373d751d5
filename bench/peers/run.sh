#!/usr/bin/env bash
# Tavix beside its peers: docxtemplater (Node.js) for documents from a CSV table, a
# minimal Python-UNO script for a binary ".dot" through LibreOffice, and the floor of a
# batch. Installs what is missing (hyperfine from Debian, the two npm packages at pinned
# versions into bench/peers/node_modules), builds tavix-fill, and prints medians and
# ratios. Not part of the test command. Usage: bash bench/peers/run.sh [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=${1:-5}

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v node >/dev/null || need+=(nodejs npm)
command -v soffice >/dev/null || need+=(libreoffice-writer)
/usr/bin/python3 -c 'import uno' 2>/dev/null || need+=(python3-uno)
if [ ${#need[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${need[@]}"
fi
if [ ! -d "$here/node_modules/docxtemplater" ]; then
  (cd "$here" && npm install --no-audit --no-fund --no-save --silent docxtemplater@3.71.0 pizzip@3.2.0)
fi
cmake --build "$root/build" --target tavix-fill >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
python3 "$here/make-inputs.py" "$root/data/Examples" "$work" 1000
for n in 1 20 50; do
  python3 - "$work/rows.csv" "$work/rows$n.csv" "$n" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
with open(sys.argv[2], "w", newline="", encoding="utf-8") as f:
    csv.writer(f).writerows(rows[: int(sys.argv[3]) + 1])
PY
done
python3 "$here/compare.py" "$work" "$rounds"
