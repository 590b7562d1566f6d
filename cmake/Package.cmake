# The Debian package: cmake --build build --target package makes vardenix_<version>_amd64.deb.
# Everything lands under /usr; nothing is written in a user's home (the program makes its
# workstation folder on its first start) and removing the package leaves those folders alone.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS vardenix vardenix-initdb vardenix-backup RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/server-setup DESTINATION ${CMAKE_INSTALL_SBINDIR} RENAME vardenix-server-setup)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vardenix.desktop ${CMAKE_SOURCE_DIR}/packaging/vardenix-backup.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/vardenix.svg ${CMAKE_SOURCE_DIR}/packaging/icons/vardenix-backup.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Debian wants a copyright file and a compressed changelog (no timestamp in the gzip header).
set(VX_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
string(TIMESTAMP VX_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${VX_CHANGELOG} "vardenix (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Pacote do Vardenix: programa, vardenix-initdb, vardenix-backup e\n"
     "    vardenix-server-setup.\n\n"
     " -- Vardenix <maintainers@vardenix.example>  ${VX_CHANGELOG_DATE}\n")
execute_process(COMMAND gzip -9nf ${VX_CHANGELOG})
install(FILES ${VX_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vardenix RENAME changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vardenix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vardenix)
set(CPACK_PACKAGE_VENDOR Vardenix)
set(CPACK_PACKAGE_CONTACT "Vardenix <maintainers@vardenix.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "controle de estoque para pequenos negócios")
set(CPACK_PACKAGE_DESCRIPTION "Produtos, grupos, clientes e fornecedores, um razão de estoque,\nmovimentações, notas de entrada e saída, pedidos de compra, relatórios e\netiquetas, num banco Firebird local ou num servidor da loja. Inclui\nvardenix-backup (backup automático e restauração), vardenix-initdb e\nvardenix-server-setup.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but needed: the embedded engine that opens the local database, the window system
# plugins, and Qt's Portuguese texts for its own dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "firebird3.0-server-core, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Removing the package takes away the server's nightly backup timer, which would start a program
# no longer there.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/postrm)
include(CPack)
