# The installed game: cmake --install into a temporary DESTDIR, the desktop
# files' validators, the installed game run under a virtual X server from
# another folder, and the Debian package built by CPack.
if(X11_FOUND)
  set(INSTALL_TEST_HELPER $<TARGET_FILE:e2e_helper>)
else()
  set(INSTALL_TEST_HELPER "")
endif()
add_test(NAME install.layout
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR} "${INSTALL_TEST_HELPER}"
                 ${CMAKE_SOURCE_DIR} ${CMAKE_INSTALL_BINDIR})
set_tests_properties(install.layout PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
# The package is built from the optimised tree only: packing is the same
# code in both, and the sanitizer tree's binaries are not what ships.
# lintian checks the package install.package leaves behind.
if(NOT TOVALINE_SANITIZE)
  set(TOVALINE_TEST_DEB_DIR ${CMAKE_BINARY_DIR}/test-package)
  add_test(NAME install.package
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${TOVALINE_TEST_DEB_DIR})
  set_tests_properties(install.package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 FIXTURES_SETUP tovaline_deb)
  add_test(NAME install.lintian COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/lintian_test.sh ${TOVALINE_TEST_DEB_DIR})
  set_tests_properties(install.lintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 FIXTURES_REQUIRED tovaline_deb)
endif()
