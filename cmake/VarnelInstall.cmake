# What `cmake --install` puts where, and the Debian package `cpack -G DEB`
# makes of it. Installed, the programs' folder is read-only: each user's
# folder is made from share/varnel at first start (base/ProgramFolderRule.h).
include(GNUInstallDirs)

install(TARGETS Mernix Kestrov RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/delivered/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/varnel"
        PATTERN CMakeLists.txt EXCLUDE)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/org.varnel.Varnel.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/org.varnel.Varnel.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/varnel-48.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps"
        RENAME org.varnel.Varnel.png)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/varnel.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME org.varnel.Varnel.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VENDOR "The Varnel developers")
set(CPACK_PACKAGE_CONTACT "The Varnel developers <varnel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Web harvester: contact data from web sites and search results")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnel fetches the pages of a research (keywords sent to search engines, or a list of sites) with a pool of capture threads, extracts e-mail addresses, titles, meta tags, phones and faxes, filters them and appends the rows to data files. It survives crashes and restarts without losing its place.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The libraries the programs link come from dpkg-shlibdeps; what they load at
# run time (the Qt platform plugins, the certificate authorities for https)
# is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, ca-certificates")
include(CPack)
