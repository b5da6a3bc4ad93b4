# Packages, made by CPack from the install rules of a release build:
#   cmake --preset release && cmake --build --preset release
#   cd build/release && cpack -G DEB          # Linux: norel-configurator_<version>_<arch>.deb
#   cd build/release && cpack -G DragNDrop    # macOS: a disk image holding the app bundle
set(CPACK_PACKAGE_NAME "norel-configurator")
set(CPACK_PACKAGE_VENDOR "Norel")
set(CPACK_PACKAGE_CONTACT "Norel <support@norel.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor of the configuration files of a Norel home-automation project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://norel.com/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

# Debian: the dependencies are computed from the binaries (dpkg-shlibdeps).
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
# CPack puts the summary first; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Integrators describe each room of a house (a zone): its controller's WebSocket\n\
address and its devices, each with the Crestron join numbers that drive it.\n\
The package holds the desktop editor norel-configurator and the command-line\n\
checker norel-check, which lists a project's issues or its joins.")
# Emoji in the texts draw in colour with this font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, fonts-symbola")

# macOS: the bundle on a disk image, with a link to /Applications to drag it onto.
set(CPACK_DMG_VOLUME_NAME "Norel Configurator")
set(CPACK_DMG_FORMAT "UDZO")

if(APPLE)
  set(CPACK_GENERATOR "DragNDrop")
elseif(UNIX)
  set(CPACK_GENERATOR "DEB")
endif()
include(CPack)
