#!/usr/bin/env bash
# scripts/run-console with an absolute build folder outside the checkout: the programs of that
# folder run, and COM1 is mapped in its savefiles/ports.txt. Stand-ins play the programs.
set -euo pipefail
script=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/bin/savefiles"
printf 'COM3=/dev/ttyUSB0\n' > "$build/bin/savefiles/ports.txt"
cat > "$build/bin/caption-sim" <<'SIM'
#!/usr/bin/env bash
while [[ $# -gt 0 ]]; do [[ $1 == --link ]] && touch "$2"; shift; done
exec sleep 30
SIM
cat > "$build/bin/MRK4820C-RB-V1.0" <<'CONSOLE'
#!/usr/bin/env bash
pwd > "$(dirname "$0")/console-ran"
CONSOLE
chmod +x "$build/bin/caption-sim" "$build/bin/MRK4820C-RB-V1.0"
(cd / && DISPLAY=:0 "$script" "$build") >/dev/null
test -f "$build/bin/console-ran"
expected=$(printf 'COM3=/dev/ttyUSB0\nCOM1=%s/bin/virtual-line' "$build")
if [[ "$(cat "$build/bin/savefiles/ports.txt")" != "$expected" ]]; then
    echo "ports.txt: $(cat "$build/bin/savefiles/ports.txt")" >&2
    exit 1
fi
