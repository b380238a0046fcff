# Builds the door for 64-bit ARM (a Raspberry Pi 3, 4 or 5 with a 64-bit system) on a
# Debian PC, with Debian's cross toolchain and the arm64 libraries installed beside the
# PC's own (dpkg --add-architecture arm64; scripts/cross arm64 does all of it):
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=packaging/arm64-toolchain.cmake
#
# The tests run under qemu's user-mode emulator, and the package comes out as arm64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Debian keeps the arm64 libraries in the system's own folders, under the triplet
# (/usr/lib/aarch64-linux-gnu), where the cross compiler looks by itself: no sysroot.
# pkg-config must read the arm64 libraries' files only, never the PC's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The built programs (the tests, and GoogleTest's listing of them at build time) run
# under qemu, with the arm64 libraries installed beside the PC's (libc6:arm64 and the
# rest, found as the arm64 loader finds them on a Pi). Not with qemu's -L and the cross
# toolchain's own C library: its loader is not always of the same build as the arm64
# libc6 that the arm64 ncursesw brings, and a fork() then hangs.
find_program(CRAPS_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(CRAPS_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CRAPS_QEMU_AARCH64})
endif()

# CPack would take the build machine's architecture from dpkg.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
