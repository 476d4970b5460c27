# Installation and the .deb packages (cpack -G DEB in the build tree):
#   est11000-server: est-appserver, its systemd unit and /etc/default settings
#   est11000-client: est-host with the packages it loads, and a desktop entry
#   est11000-common: the shared layers both of them link
# The host finds its packages beside itself, so the host, the packages and
# the layers live in lib/est11000 (found through RPATH) and bin/est-host is
# a link to it.
include(GNUInstallDirs)
# Packing needs only the installed targets, not every test of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(est_client_dir ${CMAKE_INSTALL_LIBDIR}/est11000)

set(est_layers est_data est_net est_db est_vcl est_suite)
install(TARGETS ${est_layers} LIBRARY DESTINATION ${est_client_dir} COMPONENT common)
set_target_properties(est-appserver PROPERTIES INSTALL_RPATH "$ORIGIN/../${est_client_dir}")
# RUNPATH is not inherited: each layer finds the layers it links beside itself.
set_target_properties(est-host Pkg_Est11000 Pkg_Est12000 ${est_layers} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS est-appserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/est-appserver.service
        DESTINATION lib/systemd/system COMPONENT server)
# It may hold the token and the database password: root only.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/est-appserver.default DESTINATION /etc/default
        RENAME est-appserver PERMISSIONS OWNER_READ OWNER_WRITE COMPONENT server)

install(TARGETS est-host RUNTIME DESTINATION ${est_client_dir} COMPONENT client)
install(TARGETS Pkg_Est11000 Pkg_Est12000 LIBRARY DESTINATION ${est_client_dir} COMPONENT client)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
file(CREATE_LINK ../${est_client_dir}/est-host ${PROJECT_BINARY_DIR}/packaging/est-host SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/packaging/est-host DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT client)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/est11000.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT client)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME est11000)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Equipe EST11000 <est11000@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL server client common)
set(CPACK_COMPONENT_SERVER_DEPENDS common)
set(CPACK_COMPONENT_CLIENT_DEPENDS common)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${est_client_dir})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME est11000-server)
# The settings are the administrator's: an upgrade keeps them (conffiles).
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Servidor de aplicação do estoque (EST11000)")
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME est11000-client)
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "Cliente de entradas de estoque (EST11000)")
set(CPACK_DEBIAN_COMMON_PACKAGE_NAME est11000-common)
set(CPACK_DEBIAN_COMMON_DESCRIPTION "Bibliotecas comuns do servidor e do cliente de estoque (EST11000)")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
include(CPack)
