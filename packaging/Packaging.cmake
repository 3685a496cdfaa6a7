# The system menu entry, the icon, and the Debian package made by CPack from the
# install rules (`cpack -G DEB` in the build tree; scripts/package.sh does it all).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/gravo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/gravo-desktop DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/Image/Icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME gravo.png)
# The self-service pages as a system service, installed disabled: the package's
# scripts make its user and working directory (/var/lib/gravo) and enable nothing.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/gravo-web.service DESTINATION lib/systemd/system)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gravo)
set(CPACK_PACKAGE_VERSION "${GRAVO_VERSION}")
set(CPACK_PACKAGE_VENDOR "GRAVO")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Time-attendance manager for card-reader punches")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps departments, holders, shifts, rosters, rules, holidays, leave and overtime; imports the punches of an access-control database; judges every day against the roster; prints day, month and statistics reports. Desktop program gravo, headless gravo-cli, and gravo-web, the self-service pages for employees and supervisors.")
# A Debian package lives under /usr whatever prefix the build was configured
# with: the programs find share/gravo beside themselves (../share/gravo).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "GRAVO developers <gravo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Linked libraries (Qt, libsodium, mdbtools …) are found by dpkg-shlibdeps; the
# Qt plug-ins the program loads at run time are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-odbc, fonts-dejavu-core, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_CURRENT_LIST_DIR}/debian/postinst;${CMAKE_CURRENT_LIST_DIR}/debian/prerm;${CMAKE_CURRENT_LIST_DIR}/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsqliteodbc, fonts-arphic-uming")
include(CPack)
