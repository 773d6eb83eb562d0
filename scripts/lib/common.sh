# Shared by scripts/test, scripts/fuzz and scripts/demo.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Every Debian package the project needs to build, test and run its demo.
PACKAGES=(
    cmake ninja-build clang-14 libclang-rt-14-dev lld-14
    qt6-base-dev qt6-base-private-dev libsqlite3-dev
    nodejs
    qt6-httpserver-dev qt6-websockets-dev
    libsecret-1-dev gnome-keyring dbus-daemon dbus-bin libsecret-tools
    python3 python3-dbusmock
    qt6-declarative-dev qt6-declarative-private-dev qt6-declarative-dev-tools qml6-module-qtquick
    qml6-module-qtqml-workerscript
    qml6-module-qtquick-window fonts-material-design-icons-iconfont
    qml6-module-qtqml qt6-shadertools-dev qt6-shader-baker
    fonts-dejavu-core fonts-noto-color-emoji
    xvfb xauth libgl1-mesa-dri libxcb1-dev
    desktop-file-utils appstream systemd libglib2.0-bin
    dpkg-dev file ccache
)

ensure_packages() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one tree: build_tree <dir> <cmake args...>
build_tree() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja \
        -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 "$@" >/dev/null
    cmake --build "$dir"
}

# Lints every QML module of a built tree; any warning fails the run.
lint_qml() {
    local log
    log=$(cmake --build "$1" --target all_qmllint 2>&1) || { echo "$log"; return 1; }
    if grep -q "Warning" <<<"$log"; then
        echo "$log"
        echo "qmllint reported warnings" >&2
        return 1
    fi
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}
