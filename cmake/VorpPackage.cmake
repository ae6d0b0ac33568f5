# Installing and the Debian package (cpack -G DEB): vorp and vorp-cli on the path, a desktop entry,
# an icon and AppStream metadata. The data never goes into the package: an installed program keeps
# it in the user's data folder (ProgramDir::forThisProgram).
include(GNUInstallDirs)
install(TARGETS vorp vorp-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(linux ${PROJECT_SOURCE_DIR}/resources/linux)
install(FILES ${linux}/vorp.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux}/vorp.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${linux}/org.vorp.VORP.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${linux}/copyright ${PROJECT_SOURCE_DIR}/resources/fonts/Vazirmatn-OFL.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian keeps a package's change log compressed, reproducibly (no name or time in the header).
set(changelog_gz ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz} COMMAND gzip -n -9 -c ${linux}/changelog > ${changelog_gz}
                   DEPENDS ${linux}/changelog VERBATIM)
add_custom_target(vorp_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(page vorp vorp-cli)
  set(gz ${PROJECT_BINARY_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${gz} COMMAND gzip -n -9 -c ${linux}/${page}.1 > ${gz} DEPENDS ${linux}/${page}.1 VERBATIM)
  add_custom_target(vorp_man_${page} ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_PACKAGE_NAME vorp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VORP")
set(CPACK_PACKAGE_CONTACT "VORP maintainers <maintainers@vorp-soft.ir>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "behaviour checklist, scoring and profiles for child psychologists")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VORP keeps a register of children, lets a parent answer the 113-item behaviour
checklist on screen in Persian, scores the answers into sixteen scales, looks
the T-scores and percentiles up in the clinic's norm tables and draws the
syndrome and DSM-oriented profiles. It writes Word documents and PDF reports,
imports answers from a spreadsheet and backs up the register.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SQL drivers (SQLite, PostgreSQL) are Qt plugins the program loads, which shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins")
# Qt's own buttons in Persian; the program works without it, in Qt's English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
