# What `cmake --install` puts on a plant PC, and the Debian package CPack makes of it.
include(GNUInstallDirs)

install(TARGETS tovrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The station's own files a plant copies into a working folder: the spreadsheet template,
# the report layouts (db init --plant and the demo also write them), the icons.
install(FILES ${PROJECT_SOURCE_DIR}/assets/excel/DataSet.Xlsx DESTINATION ${CMAKE_INSTALL_DATADIR}/tovrel/excel)
file(GLOB report_layouts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/report/*.xml)
install(FILES ${report_layouts} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovrel/report)

# One desktop entry and icon per station.
foreach(station qc panel)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/install/tovrel-${station}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/tovrel-${station}.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

# The print pipeline as a service, one instance per working folder.
# Its ExecStart names the program where this install puts it (--prefix, the package's /usr).
set(unit_source ${PROJECT_SOURCE_DIR}/assets/install/tovrel-pipeline@.service.in)
set(unit_built ${PROJECT_BINARY_DIR}/install/tovrel-pipeline@.service)
install(CODE "
    set(TOVREL_INSTALLED_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tovrel\")
    configure_file(\"${unit_source}\" \"${unit_built}\" @ONLY)
")
install(FILES ${unit_built} DESTINATION lib/systemd/system)

# The web view as a service, the same way.
set(serve_unit_source ${PROJECT_SOURCE_DIR}/assets/install/tovrel-serve@.service.in)
set(serve_unit_built ${PROJECT_BINARY_DIR}/install/tovrel-serve@.service)
install(CODE "
    set(TOVREL_INSTALLED_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tovrel\")
    configure_file(\"${serve_unit_source}\" \"${serve_unit_built}\" @ONLY)
")
install(FILES ${serve_unit_built} DESTINATION lib/systemd/system)

# The installation notes, the settings and the user guides of the stations, with the
# pictures the guides show.
set(user_docs install settings qc-station panel panel-reports basedata listings reports web)
list(TRANSFORM user_docs PREPEND ${PROJECT_SOURCE_DIR}/docs/)
list(TRANSFORM user_docs APPEND .md)
install(FILES ${user_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(guide ${user_docs})
    file(READ ${guide} guide_text)
    string(REGEX MATCHALL "screenshots/[A-Za-z0-9_-]+\\.png" guide_pictures "${guide_text}")
    list(APPEND doc_pictures ${guide_pictures})
endforeach()
list(REMOVE_DUPLICATES doc_pictures)
list(TRANSFORM doc_pictures PREPEND ${PROJECT_SOURCE_DIR}/docs/)
install(FILES ${doc_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/screenshots)

# The package depends on the run packages of scripts/bootstrap: one list for both.
file(READ ${PROJECT_SOURCE_DIR}/scripts/bootstrap bootstrap_text)
string(REGEX MATCH "run_packages=\"([^\"]*)\"" _ "${bootstrap_text}")
string(REGEX REPLACE "[ \t\r\n]+" ";" run_packages "${CMAKE_MATCH_1}")
list(REMOVE_ITEM run_packages "")
list(JOIN run_packages ", " package_depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrel)
set(CPACK_PACKAGE_VENDOR "tovrel")
set(CPACK_PACKAGE_CONTACT "tovrel maintainers <tovrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch-plant QC, panel status, basic data and print pipeline")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${package_depends}")
include(CPack)
