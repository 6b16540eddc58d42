# Shared by the scripts: where things are, and installing what a fresh Debian 12 lacks.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# KAVRI_JOBS caps the parallel jobs, for a machine shared by several builds.
jobs=${KAVRI_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian packages the build and the tests need.
kavri_packages=(
  cmake g++ clang make ninja-build pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsndfile1-dev libebur128-dev
  libcairo2-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core
  libx11-dev libxext-dev libxfixes-dev libxcomposite-dev
  xvfb xauth xdotool xclip
  unicode-data
  # the function-length check (scripts/lib/function-length)
  universal-ctags
  juce-modules-source-data
  # a real host's plug-in scanner for the smoke test
  qtractor
  # the VST3 scanner for the same smoke test
  ardour
)

# The fonts are fetched with npm. Machines that carry Node.js from another source already have
# an npm that Debian's package would conflict with, so install it only when the command is missing.
ensure_npm() {
  command -v npm >/dev/null 2>&1 || ensure_packages npm
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
  local missing=()
  local p status
  for p in "$@"; do
    # Taken whole, then matched: under pipefail a grep -q that stops reading early can make
    # dpkg-query's SIGPIPE read as a missing package.
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ $status == *'install ok installed'* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# The generator for a build folder: Ninja, unless the folder was made with another one.
generator_for() {
  local cache=$1/CMakeCache.txt
  if [ -f "$cache" ]; then
    sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache"
  else
    echo Ninja
  fi
}

# configure_and_build DIR [cmake args...]
configure_and_build() {
  local dir=$1; shift
  cmake -S "$repo_root" -B "$dir" "$@"
  cmake --build "$dir" --parallel "$jobs"
}
