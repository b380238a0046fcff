# Shared by scripts/play and scripts/test: installs the Debian packages a step needs when
# they are missing (as root, or through sudo), then builds into a folder.

# What the door itself needs to build: compiler and build tools, and ncursesw for the
# sysop's terminal. scripts/play installs these only.
CRAPS_DOOR_PACKAGES=(g++ make cmake pkg-config libncurses-dev)
# What the tests add: GoogleTest; tmux, the terminal the end-to-end tests watch the
# sysop's screen and a caller's telnet client in; the telnet client; groff, which checks
# the manual page; dpkg-dev and file, with which CPack works out the Debian package's
# dependencies; lintian, which checks the package as Debian checks its own; and clang with its runtime libraries (libFuzzer and the sanitizers)
# for the fuzz targets. libclang-rt-dev is the runtime of Debian's default clang, on
# Debian 12 and 13 alike. lintian checks the Debian package; strace counts the door's
# system calls for two parts of the benchmarks (build/craps_bench writes syscalls).
CRAPS_TEST_PACKAGES=(libgtest-dev tmux inetutils-telnet binkd groff-base dpkg-dev file lintian clang libclang-rt-dev strace chromium)

# install_missing_packages PACKAGE...
install_missing_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local run=()
    [ "$(id -u)" -ne 0 ] && run=(sudo)
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    local unknown=()
    for package in "${missing[@]}"; do
        apt-cache show "$package" >/dev/null 2>&1 || unknown+=("$package")
    done
    if [ ${#unknown[@]} -gt 0 ]; then
        echo "scripts/setup.sh: this system's package lists have no ${unknown[*]}." >&2
        echo "It needs: ${missing[*]} (Debian 12 and 13 have them all)." >&2
        return 1
    fi
    echo "Installing: ${missing[*]}"
    "${run[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# build FOLDER [cmake options...] [-- build options...]
build_door() {
    local folder=$1
    shift
    local configure=() build=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do configure+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    build=("$@")
    cmake -S . -B "$folder" "${configure[@]}" >/dev/null
    cmake --build "$folder" -j "$(nproc)" "${build[@]}"
}
