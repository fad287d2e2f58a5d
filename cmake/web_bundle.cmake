# The page's script, its wasm and its data: the assets and the fonts, at the paths the game
# looks in. The page itself and its manifest come from web/.
set(HOOPFALL_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "DejaVu fonts to bundle")
set(_funcs ${CMAKE_CURRENT_BINARY_DIR}/web_library_funcs.json)
# SDL's audio needs these two helpers, which this emscripten leaves out by default; passed as a
# file because a '$' does not survive the trip through CMake and the shell.
file(WRITE ${_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]")
set_target_properties(hoopfall PROPERTIES SUFFIX ".js")
target_link_options(hoopfall PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  -sFORCE_FILESYSTEM=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_funcs}
  "-sEXPORTED_FUNCTIONS=['_main','_hoopfall_state_json','_hoopfall_find_button','_hoopfall_frame_ms_p50']"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','ccall']"
  -sEXIT_RUNTIME=0
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${HOOPFALL_FONT_DIR}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file ${HOOPFALL_FONT_DIR}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
set_property(TARGET hoopfall APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
foreach(f index.html manifest.webmanifest icon.svg)
  configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_CURRENT_BINARY_DIR}/${f} COPYONLY)
endforeach()
