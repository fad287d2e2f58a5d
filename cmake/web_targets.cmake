# The web build links static libraries whose CMake packages name their targets "-static";
# the layers link the names the desktop packages use.
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static"
             "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 want)
  list(GET pair 1 have)
  if(NOT TARGET ${want} AND TARGET ${have})
    add_library(${want} INTERFACE IMPORTED)
    set_target_properties(${want} PROPERTIES INTERFACE_LINK_LIBRARIES ${have})
  endif()
endforeach()
set(HOOPFALL_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(HOOPFALL_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(HOOPFALL_BUILD_BOARD OFF CACHE BOOL "" FORCE)

# Two header-only libraries come from the machine's own packages. Their headers are copied
# aside: putting /usr/include itself on the web compiler's path would mix the machine's C
# library into the browser's.
set(_web_include ${CMAKE_BINARY_DIR}/web-include)
foreach(dir nlohmann CLI)
  if(NOT EXISTS ${_web_include}/${dir})
    file(COPY /usr/include/${dir} DESTINATION ${_web_include})
  endif()
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_web_include})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_web_include})

# libc++ 13 has coroutines only in <experimental/coroutine>, which clang 14 calls deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
