# The Debian package: cmake --build build --target package (or cpack in the build folder)
# writes build/craps_VERSION_ARCH.deb. It holds the door in /usr/games, where Debian keeps
# games' programs, the manual page and the examples as the install has them, and in
# /usr/share/doc/craps the README and its pages compressed, the changelog made from
# CHANGELOG.md and the copyright file.

# Who the package says it is from; a sysop who builds their own puts themselves here:
# cmake -DCRAPS_PACKAGE_MAINTAINER="Jane Sysop <jane@bbs.example.org>".
set(CRAPS_PACKAGE_MAINTAINER "VORMISTADE CRAPS developers <craps@vormistade.example>"
    CACHE STRING "The Maintainer of the Debian package: Name <address>")

# The package's changelog, in Debian's format, from CHANGELOG.md; its newest entry has to
# be the project's version, or apt and lintian would see two versions.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md CRAPS_NEWEST_RELEASE REGEX "^## [^ ]+ \\([0-9-]+( [0-9:]+)?\\)$" LIMIT_COUNT 1)
if(NOT CRAPS_NEWEST_RELEASE MATCHES "^## ${PROJECT_VERSION} ")
  message(FATAL_ERROR "CHANGELOG.md's newest entry (${CRAPS_NEWEST_RELEASE}) is not version ${PROJECT_VERSION} "
                      "of CMakeLists.txt: add an entry for it")
endif()
add_custom_command(OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md -DOUT=changelog
          "-DMAINTAINER=${CRAPS_PACKAGE_MAINTAINER}" -DPACKAGE=craps
          -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.cmake
  COMMAND gzip -9nf changelog
  DEPENDS CHANGELOG.md packaging/changelog.cmake
  VERBATIM)
# The README and its pages, compressed as Debian keeps documents.
set(CRAPS_COMPRESSED_PAGES)
foreach(page ${CRAPS_PAGES})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT docs/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory docs
    COMMAND gzip -9nc ${page} > docs/${name}.gz
    DEPENDS ${page})
  list(APPEND CRAPS_COMPRESSED_PAGES ${CMAKE_CURRENT_BINARY_DIR}/docs/${name}.gz)
endforeach()
add_custom_command(OUTPUT README.md.gz
  COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/README.md > README.md.gz
  DEPENDS README.md)
add_custom_target(package_documents ALL DEPENDS changelog.gz README.md.gz ${CRAPS_COMPRESSED_PAGES})

# Only the package takes these: a plain install keeps the door in bin/ and its documents
# as they are.
install(TARGETS craps RUNTIME DESTINATION games COMPONENT games EXCLUDE_FROM_ALL)
# Stripped as dh_strip strips a Debian program: the symbols and the compiler's notes go.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/craps\"
                              COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT games EXCLUDE_FROM_ALL)
# "occured" is in a line the door shows callers, spelled as the door has always shown it.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME craps COMPONENT package_documents EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
              ${CMAKE_CURRENT_BINARY_DIR}/README.md.gz
        DESTINATION ${CRAPS_DOC_DIR} COMPONENT package_documents EXCLUDE_FROM_ALL)
install(FILES ${CRAPS_COMPRESSED_PAGES} DESTINATION ${CRAPS_DOC_DIR}/docs COMPONENT package_documents EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME craps)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CRAPS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CRAPS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-player craps game door for bulletin board systems")
set(CPACK_PACKAGE_DESCRIPTION "A door that BBS software starts once per caller with a drop file
(DOOR.SYS, DOOR32.SYS, WILDCAT, PCBOARD or RBBS). It talks to the caller over a
serial line, a pty or a socket while the sysop watches on the console, keeps
every player's bank in a shared player file and writes the month's scoreboard.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# binkd carries a league's files; socat makes the pty of a caller tried by hand.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "binkd, socat")
# The library packages the built door links against, worked out by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ncursesw is loaded by name when the sysop's console is shown, out of dpkg-shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libncursesw6 (>= 6.1)")
# One package of the package's own components.
set(CPACK_COMPONENTS_ALL games documents package_documents)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
include(CPack)
