# The programs of the web build: the game for the browser (whiskers.js, .wasm and .data beside our own
# page) and the same program for node (whiskers_node.js), which runs the headless modes on the real
# file system so the engine can be checked without a browser.
set(WH_WEB_LINK
  -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sTOTAL_STACK=1048576
  # SDL's audio and main-loop code call these from JS; the old toolchain does not keep them by itself.
  # (A file, since the names start with a dollar sign that the build's shell would expand.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json)

set(WH_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${WH_FONT})
  message(FATAL_ERROR "${WH_FONT} is missing (install fonts-dejavu-core)")
endif()

add_executable(whiskers app/main.cpp)
target_link_libraries(whiskers PRIVATE game)
target_link_options(whiskers PRIVATE ${WH_WEB_LINK} -sENVIRONMENT=web -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"ccall\"]"
  # Named, so the linker takes them from the platform library though no C++ calls them: the page's
  # call when it is hidden, and the layout and state questions of the browser test (platform/web).
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_wh_page_hidden\",\"_wh_page_visibility\",\"_wh_probe\"]"
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
  # (SHELL: keeps CMake from folding the repeated option into one.)
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  # The UI's font, where the desktop finds it (fonts-dejavu-core).
  "SHELL:--preload-file ${WH_FONT}@${WH_FONT}")
set_target_properties(whiskers PROPERTIES LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${CMAKE_SOURCE_DIR}/web/index.html")
# A changed scene or prefab must repack the data file.
file(GLOB_RECURSE WH_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET whiskers APPEND PROPERTY LINK_DEPENDS ${WH_ASSET_FILES})
# Our own page (emcc's page maker fails at this optimisation level), written after each link with the
# sizes of the program and its data (cmake/web_page.cmake); a changed page relinks.
add_custom_command(TARGET whiskers POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_SOURCE_DIR}/web/index.html -DOUT=${CMAKE_BINARY_DIR}/index.html
    -DWASM=${CMAKE_BINARY_DIR}/whiskers.wasm -DDATA=${CMAKE_BINARY_DIR}/whiskers.data
    -P ${CMAKE_SOURCE_DIR}/cmake/web_page.cmake
  VERBATIM)

add_executable(whiskers_node app/main.cpp)
target_link_libraries(whiskers_node PRIVATE game)
target_link_options(whiskers_node PRIVATE ${WH_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  # This node has a global fetch that the loader would try on a file path; compile in place instead.
  -sWASM_ASYNC_COMPILATION=0)
