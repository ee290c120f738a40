#!/usr/bin/env bash
# Cross-builds the Windows program and its test programs with MinGW-w64:
#   scripts/windows-build.sh [DIR]     (default build-windows)
# The libraries come from scripts/windows-deps.sh (built once, then cached).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/${1:-build-windows}
jobs=$(nproc 2>/dev/null || echo 2)
prefix=$("$root/scripts/windows-deps.sh" | tail -n1)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Configured every time: cheap, and it follows a change of the library prefix.
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DFENNICK_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DFENNICK_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null

# The program and every test program the Windows build has.
mapfile -t targets < <(cmake --build "$dir" --target help | sed -n 's/^\.\.\. \([a-z_]*_tests\)$/\1/p')
cmake --build "$dir" -j "$jobs" --target fennickapps "${targets[@]}" -- --no-print-directory

# Windows and Wine have no fontconfig and Wine no Japanese font: the build's
# resources carry the UI font the package ships.
font=$dir/resources/fonts/FennickUI-JP.otf
if [ ! -f "$font" ] || [ "$root/scripts/windows-ui-font.py" -nt "$font" ]; then
  /usr/bin/python3 "$root/scripts/windows-ui-font.py" "$font" "$root" "$dir/resources"
fi

# The DLLs beside the programs, so that they start without a search path.
for folder in "$dir/app" "$dir/tests"; do
  mapfile -t programs < <(find "$folder" -maxdepth 1 -name '*.exe')
  if [ ${#programs[@]} -gt 0 ]; then
    "$root/scripts/windows-dlls" "$prefix" "${programs[@]}" | xargs -r cp -u -t "$folder/"
  fi
done
echo "$prefix" > "$dir/windows-prefix.txt"
