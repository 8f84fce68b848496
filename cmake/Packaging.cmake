# Debian packages of the game and of the room server (scripts/package.sh):
# one package per install component, each with its library dependencies
# worked out from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fireworks)
set(CPACK_PACKAGE_VENDOR "The fireworks developers")
set(CPACK_PACKAGE_CONTACT "The fireworks developers <fireworks@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL fireworks fireworks-server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FIREWORKS_PACKAGE_NAME fireworks)
# The GL driver is loaded at run time, so the library scan cannot see it.
set(CPACK_DEBIAN_FIREWORKS_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
set(CPACK_COMPONENT_FIREWORKS_DESCRIPTION
    "First-person fireworks sandbox game\n Walk a village or a city, light firecrackers and rockets, alone or in online rooms.")
set(CPACK_DEBIAN_FIREWORKS-SERVER_PACKAGE_NAME fireworks-server)
set(CPACK_DEBIAN_FIREWORKS-SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_FIREWORKS-SERVER_DESCRIPTION
    "Room server for the fireworks game\n Relays the players of online rooms; runs as a systemd service.")
set(CPACK_DEBIAN_FIREWORKS-SERVER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/server/postinst ${CMAKE_SOURCE_DIR}/packaging/server/prerm
    ${CMAKE_SOURCE_DIR}/packaging/server/postrm ${CMAKE_SOURCE_DIR}/packaging/server/conffiles)
set(CPACK_DEBIAN_FIREWORKS-SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
