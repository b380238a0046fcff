# The Debian package: cmake --build build --target package (or cpack in the build folder)
# writes build/craps_VERSION_ARCH.deb. It holds the door in /usr/games, where Debian keeps
# games' programs, and the same documents as the install, with a copyright file.

# Only the package takes these: a plain install keeps the door in bin/.
install(TARGETS craps RUNTIME DESTINATION games COMPONENT games EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright DESTINATION ${CRAPS_DOC_DIR}
        COMPONENT copyright EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME craps)
set(CPACK_PACKAGE_VERSION 3.0.0)
set(CPACK_PACKAGE_CONTACT "The door's developers <sysop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-player craps game door for bulletin board systems")
set(CPACK_PACKAGE_DESCRIPTION "A door that BBS software starts once per caller with a drop file (DOOR.SYS,
DOOR32.SYS, WILDCAT, PCBOARD or RBBS). It talks to the caller over a serial line,
a pty or a socket while the sysop watches on the console, keeps every player's
bank in a shared player file and writes the month's scoreboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_STRIP_FILES ON)
# The library packages the built door links against, worked out by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# One package of the package's own components.
set(CPACK_COMPONENTS_ALL games documents copyright)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
