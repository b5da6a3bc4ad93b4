#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) and fails on any finding. It checks:
# - every C++ file changed since the parent of the last commit (committed or
#   not; NOREL_TIDY_BASE=<commit> to start from another one), Qt or not,
#   with its header;
# - with NOREL_TIDY_ALL=1, also every source file of src/ that compiles
#   without Qt (the core, the Qt-free platform files, norel-check), with the
#   core's headers (several minutes on two cores: too long for every run).
# Files named in scripts/tidy_pending.txt are skipped: their findings are
# known and wait for a fix; empty the list as they are fixed.
# Reads the compile commands of a build tree (default build/ci) that has been
# built, since the sources include headers that the build generates.
#   scripts/check_tidy.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT"
build_dir=${1:-build/ci}
commands="$build_dir/compile_commands.json"
if [ ! -f "$commands" ]; then
  echo "ERROR: tidy check cannot run: no $commands (build the ci preset first)." >&2
  exit 1
fi
status=0
tidy=$(clang_tool clang-tidy) || status=$?
case $status in
  0) ;;
  2) exit 0 ;;
  *) exit 1 ;;
esac

pending=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' scripts/tidy_pending.txt)
is_pending() { grep -qxF "$1" <<<"$pending"; }

# The translation units of src/ whose compile command names no Qt folder
# (CMake writes each entry's "command" before its "file").
core_units=""
[ "${NOREL_TIDY_ALL:-0}" = 1 ] && core_units=$(awk -v root="$ROOT/" '
  /^ *"command": / { qt = tolower($0) ~ /qt6|\/qt\/|qt[a-z]*\.framework/ }
  /^ *"file": / {
    file = $0; sub(/^ *"file": "/, "", file); sub(/",?$/, "", file); sub("^" root, "", file)
    if (!qt && file ~ /^src\/.*\.cpp$/) print file
  }' "$commands" | sort -u)
# Changed files: against the last commit's parent, or the last commit alone
# in a clone without history.
base=${NOREL_TIDY_BASE:-HEAD~1}
git rev-parse -q --verify "$base^{commit}" >/dev/null || base=HEAD
changed=$( (git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h') | sort -u)

units=()
checked=() # the files whose findings count
for file in $core_units $changed; do
  is_pending "$file" && continue
  checked+=("$file")
  case $file in
    *.cpp) units+=("$file") ;;
    *.h) [ -f "${file%.h}.cpp" ] && ! is_pending "${file%.h}.cpp" && units+=("${file%.h}.cpp") ;;
  esac
  [ "${file##*.}" = cpp ] && [ -f "${file%.cpp}.h" ] && ! is_pending "${file%.cpp}.h" && checked+=("${file%.cpp}.h")
done
# Headers of the core folders are reached through the core's units.
[ -n "$core_units" ] && for header in $(git ls-files 'src/model/*.h' 'src/validation/*.h' 'src/ports/*.h' 'src/workspace/*.h' \
  'src/analytics/*.h' 'src/tools/*.h'); do
  is_pending "$header" || checked+=("$header")
done
# Only units that the build compiles (a changed header-only file or a file of
# a target this build does not make has none).
mapfile -t units < <(printf '%s\n' "${units[@]}" | sort -u | while read -r unit; do
  grep -qF "\"file\": \"$ROOT/$unit\"" "$commands" && echo "$unit"
done)
if ((${#units[@]} == 0)); then
  echo "Tidy check: nothing to check."
  exit 0
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "Tidy check: $(basename "$tidy") over ${#units[@]} files with $(njobs) jobs..."
start=$(date +%s)
# GCC's warning options that clang does not know are not findings.
printf '%s\n' "${units[@]}" | xargs -P "$(njobs)" -I{} sh -c \
  '"$1" -p "$2" --quiet --extra-arg=-Wno-unknown-warning-option "$3" >"$4/$(echo "$3" | tr / _).log" 2>&1; \
   echo $? >"$4/$(echo "$3" | tr / _).rc"' _ "$tidy" "$build_dir" {} "$out"

# Keeps the findings (a diagnostic line and the lines under it, once even
# when several units report it) that lie in a checked file, and any compile
# error wherever it lies (the unit was then not read whole).
printf '%s\n' "${checked[@]}" | sort -u >"$out/checked.list"
findings=$(cat "$out"/*.log | awk -v root="$ROOT/" -v list="$out/checked.list" '
  BEGIN { while ((getline line < list) > 0) checked[line] = 1 }
  /^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$/ { next }
  /^[^ ]+:[0-9]+:[0-9]+: (warning|error): / {
    file = $0; sub(/:[0-9]+:[0-9]+: .*/, "", file); sub("^" root, "", file)
    keep = ((file in checked) || /\[clang-diagnostic-error\]$/) && !($0 in seen)
    seen[$0] = 1
  }
  keep { print }')
count=$(grep -cE '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' <<<"$findings" || true)
# grep finds nothing when every unit ended well: not a failure.
crashed=$( (grep -lvx 0 "$out"/*.rc 2>/dev/null || true) | while read -r rc; do
  log="${rc%.rc}.log"
  grep -qE ': (warning|error): ' "$log" || echo "$(basename "${rc%.rc}")"
done)
echo "Tidy check took $(($(date +%s) - start)) s."
if [ -n "$crashed" ]; then
  echo "clang-tidy failed without a finding on: $crashed" >&2
  cat "$out"/*.log >&2
  exit 1
fi
if ((count > 0)); then
  echo "$findings" >&2
  echo "Tidy check failed: $count findings (see .clang-tidy; a finding that is not a fault is" \
    "silenced on its line with // NOLINT(check-name) and a reason)." >&2
  exit 1
fi
echo "Tidy check passed."
