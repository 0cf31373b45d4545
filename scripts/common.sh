# Shared by scripts/example, scripts/test and scripts/bench (sourced, not run).

MORVANIX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Parallel jobs of builds and test runs: every core unless MORVANIX_JOBS is set.
MORVANIX_JOBS=${MORVANIX_JOBS:-$(nproc)}
# The build type of the product (the Windows build) and of the benchmarks, so that the figures of
# scripts/bench are those of the DLL a user installs.
MORVANIX_PRODUCT_BUILD_TYPE=Release

# morvanix_configure DIR [CMAKE ARGS...]: configures build folder DIR (relative to the repository)
# with Ninja, unless it is already configured, in which case the arguments are applied again.
morvanix_configure() {
  local dir=$MORVANIX_ROOT/$1
  shift
  local generator=()
  [[ -e $dir/CMakeCache.txt ]] || generator=(-G Ninja)
  cmake -S "$MORVANIX_ROOT" -B "$dir" "${generator[@]}" "$@"
}

# morvanix_build DIR [TARGETS...]: builds everything in DIR (or only TARGETS) on every core.
morvanix_build() {
  local dir=$MORVANIX_ROOT/$1
  shift
  local targets=()
  [[ $# -gt 0 ]] && targets=(--target "$@")
  cmake --build "$dir" -j "$MORVANIX_JOBS" "${targets[@]}"
}
