# Shared by scripts/play and scripts/test: installs the Debian packages the door's build
# needs when they are missing (as root, or through sudo), then builds into a folder.

# The packages: compiler and build tools, ncursesw for the sysop's terminal, GoogleTest,
# tmux, the terminal the end-to-end tests watch the sysop's screen in, and clang with its
# runtime libraries (libFuzzer and the sanitizers) for the fuzz targets.
CRAPS_PACKAGES=(g++ make cmake pkg-config libncurses-dev libgtest-dev tmux clang libclang-rt-14-dev)

install_missing_packages() {
    local missing=()
    for package in "${CRAPS_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local run=()
    [ "$(id -u)" -ne 0 ] && run=(sudo)
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# build FOLDER [cmake options...]
build_door() {
    local folder=$1
    shift
    cmake -S . -B "$folder" "$@" >/dev/null
    cmake --build "$folder" -j "$(nproc)"
}
