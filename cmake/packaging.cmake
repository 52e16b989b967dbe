# What `cmake --install` puts where, and the packages CPack makes from it.
set(CPACK_PACKAGE_NAME "trevanto")
set(CPACK_PACKAGE_VENDOR "TREVANTO Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Aggiorna gli archivi delle estrazioni del Lotto e del SuperEnalotto")

if(WIN32)
  # The Windows build is trevanto-cli alone, in a zip with its Italian read-me.
  install(TARGETS trevanto-cli RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/LEGGIMI.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "trevanto-cli-${PROJECT_VERSION}-windows-x64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()

include(CPack)
