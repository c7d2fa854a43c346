# The Debian package varnak (cpack -G DEB in a build tree): the program,
# varnak-cli, varnak-server, libquillet.so with its headers, CMake package
# and pkg-config file, and everything of dist/, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnak)
set(CPACK_PACKAGE_VENDOR "The Varnak developers")
set(CPACK_PACKAGE_CONTACT "The Varnak developers <varnak@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timetable planner for public-transport routes, with the quillet library")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Varnak keeps a timetable database of routes and their runs and finds the fastest connection between two "
  "towns from a clock time, in a desktop program (varnak) and on the command line (varnak-cli). It is built "
  "on quillet, a container and object-persistence library, whose shared library, headers, CMake package and "
  "pkg-config file are included.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found among the linked libraries: the SQLite
# driver of Qt; the shell opens the help page and the query URL.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
