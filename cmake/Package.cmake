# The Debian package, made by CPack's DEB generator from the install rules
# (scripts/package.sh builds it). Its version is the program's one version.
set(VELMORA_PACKAGE_MAINTAINER "Velmora Project <velmora@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${VELMORA_VERSION})
set(CPACK_PACKAGE_VENDOR "Velmora Project")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velmora.github.io/velmora/")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_PACKAGE_MAINTAINER}")
# A launcher, not a game itself (Debian's games section is for programs in /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack indents the lines after the first itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "catalogue and launcher for RPG Maker 2000 game projects
Velmora keeps RPG Maker 2000 game projects in a tree of folders of the
user's own. It finds projects on disk by their marker file, shows each
with its folder and game title, and starts the game, a test play or the
editor through Wine, or a native interpreter. Its window is in Japanese.")
# The libraries come from the program itself (dpkg-shlibdeps); beside them what it loads or
# starts: Qt's SVG icon engine, and xdg-open for folders and web addresses.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, xdg-utils")
# The Japanese fonts (the window's and the games' faces), Qt's own texts in Japanese, and Wine
# (with its 32-bit part, which the RPG Maker 2000 runtime and editor need) for the games.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, wine, wine32")
# The native interpreter that the Wine page's runtime choice can start instead.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "easyrpg-player")

# The changelog a Debian package carries: one entry for the version built.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/package/changelog
"velmora (${VELMORA_VERSION}) unstable; urgency=medium

  * Velmora ${VELMORA_VERSION}.

 -- ${VELMORA_PACKAGE_MAINTAINER}  ${changelog_date}
")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
    COMMAND gzip -9nkf changelog
    DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
    COMMENT "Compressing the package's changelog")
add_custom_target(velmora_package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora)

include(CPack)
