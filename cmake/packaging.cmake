# What `cmake --install` puts where, and the packages CPack makes from it.
set(CPACK_PACKAGE_NAME "trevanto")
set(CPACK_PACKAGE_VENDOR "TREVANTO Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TREVANTO Software <assistenza@trevanto.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Aggiorna gli archivi delle estrazioni del Lotto e del SuperEnalotto")

if(WIN32)
  # The portable zip: both programs (the window when Qt for Windows was there) and the
  # Italian read-me. scripts/build-windows also makes the installer from the same files.
  install(TARGETS trevanto-cli RUNTIME DESTINATION .)
  if(TARGET trevanto)
    install(TARGETS trevanto RUNTIME DESTINATION .)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/LEGGIMI.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "trevanto-${PROJECT_VERSION}-windows-x64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  include(GNUInstallDirs)
  install(TARGETS trevanto-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/trevanto-cli.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/LEGGIMI.txt
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  if(TARGET trevanto)
    install(TARGETS trevanto RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/trevanto.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/trevanto.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    foreach(size ${TREVANTO_ICON_SIZES})
      install(FILES ${TREVANTO_ICON_FOLDER}/trevanto-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME trevanto.png)
    endforeach()
  endif()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
  # The libraries the programs link (Qt, the C++ runtime) found by dpkg-shlibdeps,
  # and the Italian translations of Qt's own dialogs. libcurl is opened only when a
  # download needs it, so dpkg-shlibdeps cannot see it: named here, at the version that
  # knows the protocols by name, with the certificates it checks against.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libcurl4 (>= 7.85), ca-certificates")
  # The session bus library, opened for the desktop notices of the automatic updates.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, libdbus-1-3")
endif()

include(CPack)
