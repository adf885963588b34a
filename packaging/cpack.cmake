# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built with cpack from a configured build folder. Included from the
# top folder, since CPack takes its settings from there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravelta)
set(CPACK_PACKAGE_VENDOR "Ravelta")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configure the Lokfahrtregler model-locomotive controller over RS232")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description)
set(CPACK_PACKAGE_CONTACT "Ravelta developers <dev@ravelta.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin, which no library links against, and Qt's German
# translation for its file dialogs, which it loads by name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build folder keeps its programs with debug information; the package gets them
# stripped. Stripping keeps the build ID, so build/gui/ravelta serves gdb as the debug file
# of the installed /usr/bin/ravelta of the same build. (CPack's own -dbgsym package lists
# its files by absolute path in md5sums, which dpkg and lintian reject.)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/drop_comment_section.cmake)
# dpkg-deb's defaults for the data inside, whatever the umask of the one who builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
