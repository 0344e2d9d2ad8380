# The Debian package (`make package` at the root, or `cpack -G DEB` in the build
# folder): exactly what the NIVRA_INSTALL_COMPONENT install rules put in place,
# under /usr. The libraries the programs link are found by dpkg-shlibdeps; the
# Recommends below names what is only started at run time.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nivra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "NIVRA developers")
set(CPACK_PACKAGE_CONTACT "${NIVRA_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${NIVRA_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 79 characters: the width Debian's tools show.
set(CPACK_PACKAGE_DESCRIPTION
    "NIVRA is a workbench for seismic interpreters that designs a convolution
operator: colour inversion, spectral blueing or spectral whitening. The
operator reshapes the amplitude spectrum of seismic data towards the spectrum
seen in well logs. The seismic spectrum comes from a text file or a SEG-Y
volume, the well spectrum from a text file or LAS well logs. The package holds
the workbench (nivra) and the command-line tools nivra-design, nivra-spectrum,
nivra-apply and nivra-well.
Licence: GPL-3.0-or-later.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # nivra_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NIVRA_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${NIVRA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The plug-ins Qt loads at run time (the xcb platform, the SVG icon engine of
# the command bar, the image formats) come in the packages of the libraries the
# workbench links, so dpkg-shlibdeps names them already. Only mpirun is started
# rather than linked: for running nivra-spectrum and nivra-apply on several
# processes, optional.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "openmpi-bin")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only this component, even if something else built here ever gets an install rule.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${NIVRA_INSTALL_COMPONENT};/")

include(CPack)
