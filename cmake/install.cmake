# Installing the game like any other Linux program: the program in bin/, its assets and fonts
# in share/hoopfall/, a desktop entry, icons drawn by the game's own painter, AppStream
# metadata and a man page made from --help. `cpack` (scripts/package.sh) turns the same rules
# into a .deb whose dependencies come from the shared libraries the program links.

include(GNUInstallDirs)
# `make install` and cpack install what is built; they do not build the tests and benchmarks
# first (scripts/package.sh builds what the package holds).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(HOOPFALL_APP_ID io.hoopfall.game)
set(HOOPFALL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/hoopfall)
# The program finds the data folder from its own folder, so the installed tree can move.
file(RELATIVE_PATH _data_from_program /${CMAKE_INSTALL_BINDIR} /${HOOPFALL_INSTALL_DATADIR})
target_compile_definitions(hoopfall_app PRIVATE HOOPFALL_DATA_FROM_PROGRAM="${_data_from_program}")

install(TARGETS hoopfall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${HOOPFALL_INSTALL_DATADIR}/assets)

# The game's own copy of DejaVu Sans, taken from this machine, with its licence.
find_file(HOOPFALL_FONT_REGULAR DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF NO_DEFAULT_PATH)
find_file(HOOPFALL_FONT_BOLD DejaVuSans-Bold.ttf
  PATHS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/share/fonts/TTF NO_DEFAULT_PATH)
if(HOOPFALL_FONT_REGULAR AND HOOPFALL_FONT_BOLD)
  install(FILES ${HOOPFALL_FONT_REGULAR} ${HOOPFALL_FONT_BOLD}
    DESTINATION ${HOOPFALL_INSTALL_DATADIR}/fonts)
  if(EXISTS /usr/share/doc/fonts-dejavu-core/copyright)
    install(FILES /usr/share/doc/fonts-dejavu-core/copyright
      DESTINATION ${HOOPFALL_INSTALL_DATADIR}/fonts RENAME LICENSE)
  endif()
else()
  message(STATUS "DejaVu Sans not found: the installed game will use the system's fonts")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${HOOPFALL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${HOOPFALL_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${HOOPFALL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${HOOPFALL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Build-time outputs need the programs to run on this machine.
if(NOT CMAKE_CROSSCOMPILING)
  set(HOOPFALL_ICON_SIZES 16 24 32 48 64 128 256 512)
  add_executable(hoopfall_make_icons ${CMAKE_SOURCE_DIR}/tools/make_icons.cpp)
  target_link_libraries(hoopfall_make_icons PRIVATE hoopfall_game hoopfall_warnings)
  set(_icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
  set(_icons)
  foreach(s ${HOOPFALL_ICON_SIZES})
    list(APPEND _icons ${_icon_dir}/${s}x${s}/apps/${HOOPFALL_APP_ID}.png)
  endforeach()
  file(GLOB_RECURSE _art_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/scene/*art*.cpp)
  add_custom_command(OUTPUT ${_icons}
    COMMAND hoopfall_make_icons ${CMAKE_SOURCE_DIR}/assets ${_icon_dir} ${HOOPFALL_APP_ID}
      ${HOOPFALL_ICON_SIZES}
    DEPENDS hoopfall_make_icons ${_art_srcs}
    COMMENT "Drawing the icons")
  add_custom_target(hoopfall_icons ALL DEPENDS ${_icons})
  install(DIRECTORY ${_icon_dir} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

  find_program(HELP2MAN help2man)
  find_program(GZIP gzip)
  if(HELP2MAN AND GZIP)
    set(_man ${CMAKE_BINARY_DIR}/man/hoopfall.6)
    add_custom_command(OUTPUT ${_man}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --locale=C.UTF-8 --section 6
        --source "hoopfall ${PROJECT_VERSION}"
        --include ${CMAKE_SOURCE_DIR}/packaging/hoopfall.h2m
        --name "a one-tap arcade game: drop the ball through the hoops"
        --output ${_man} $<TARGET_FILE:hoopfall>
      COMMAND ${GZIP} -9nf ${_man}
      DEPENDS hoopfall ${CMAKE_SOURCE_DIR}/packaging/hoopfall.h2m
      COMMENT "Writing the man page from --help")
    add_custom_target(hoopfall_man ALL DEPENDS ${_man}.gz)
    install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  else()
    message(STATUS "help2man or gzip not found: no man page")
  endif()
endif()

# ---- the .deb ---------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hoopfall)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The hoopfall developers")
set(CPACK_PACKAGE_CONTACT "The hoopfall developers <hoopfall@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-tap arcade game: drop the ball through the hoops")
set(CPACK_PACKAGE_DESCRIPTION
  "A portrait arcade game: a ball falls through an endless column of obstacles; each tap kicks
it up and sideways, and dropping into a ring from above scores. Coins, a ball shop, daily
rewards and a leaderboard come around the run.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
