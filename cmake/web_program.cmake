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
# The page carries only the glyphs the UI bakes (Latin-1, and the outline of the missing glyph, which
# the control codes of that range show): 27 KB gzipped instead of 382, and the same atlas to the bit.
# Debian's python3-fonttools does the subsetting (scripts/web.sh installs it).
find_program(WH_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(WH_PYTHON3 python3 REQUIRED)
set(WH_PAGE_FONT ${CMAKE_BINARY_DIR}/font/DejaVuSans.ttf)
if(NOT EXISTS ${WH_PAGE_FONT} OR ${WH_FONT} IS_NEWER_THAN ${WH_PAGE_FONT})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/font)
  execute_process(
    COMMAND ${WH_PYTHON3} -m fontTools.subset ${WH_FONT} --unicodes=U+0020-00FF --layout-features=*
            --glyph-names --notdef-outline --no-prune-unicode-ranges --passthrough-tables
            --output-file=${WH_PAGE_FONT}
    RESULT_VARIABLE WH_SUBSET_RESULT ERROR_VARIABLE WH_SUBSET_ERROR)
  if(NOT WH_SUBSET_RESULT EQUAL 0)
    message(FATAL_ERROR "could not cut the UI's font down for the page (install python3-fonttools): ${WH_SUBSET_ERROR}")
  endif()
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
  # The UI's font, where the desktop finds it (fonts-dejavu-core), cut to the glyphs it bakes.
  "SHELL:--preload-file ${WH_PAGE_FONT}@${WH_FONT}")
set_target_properties(whiskers PROPERTIES LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${CMAKE_SOURCE_DIR}/web/index.html")
# A changed scene or prefab must repack the data file.
file(GLOB_RECURSE WH_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET whiskers APPEND PROPERTY LINK_DEPENDS ${WH_ASSET_FILES})

# The app's icons: the cat drawn by the native program's renderer from the icon scene (web/icon.json),
# in an assets folder of its own that borrows the game's prefabs and sounds.
set(WH_NATIVE_WHISKERS "" CACHE FILEPATH "the native whiskers program, which draws the app's icons")
if(NOT EXISTS "${WH_NATIVE_WHISKERS}")
  message(FATAL_ERROR "WH_NATIVE_WHISKERS (${WH_NATIVE_WHISKERS}) is not the native whiskers program; "
                      "scripts/web.sh (wh_web_build) builds it and passes it")
endif()
find_program(WH_NODE node REQUIRED)
set(WH_ICON_ASSETS ${CMAKE_BINARY_DIR}/icon-assets)
file(MAKE_DIRECTORY ${WH_ICON_ASSETS}/scenes)
file(WRITE ${WH_ICON_ASSETS}/scenes/build.json "{\"scenes\": [\"Icon\"]}\n")
configure_file(${CMAKE_SOURCE_DIR}/web/icon.json ${WH_ICON_ASSETS}/scenes/Icon.json COPYONLY)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets/prefabs ${WH_ICON_ASSETS}/prefabs SYMBOLIC)
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets/sounds ${WH_ICON_ASSETS}/sounds SYMBOLIC)
file(GLOB WH_PREFAB_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/prefabs/*.json)
set(WH_ICONS)
foreach(px 192 512)
  list(APPEND WH_ICONS ${CMAKE_BINARY_DIR}/icon-${px}.png)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${px}.png
    COMMAND ${WH_NATIVE_WHISKERS} screenshot --assets ${WH_ICON_ASSETS} --scene Icon --frames 5
            --size ${px}x${px} --out ${CMAKE_BINARY_DIR}/icon-${px}.png
    DEPENDS ${WH_ICON_ASSETS}/scenes/Icon.json ${WH_NATIVE_WHISKERS} ${WH_PREFAB_FILES}
    COMMENT "Drawing the ${px} px icon" VERBATIM)
endforeach()

# The page: our own (emcc's page maker fails at this optimisation level), with every file under its
# content's hash, the manifest and the service worker (web/pack.mjs). `whiskers_page` is what
# scripts/web.sh builds.
set(WH_PAGE_SOURCES index.html offline.js sw.js manifest.webmanifest pack.mjs)
list(TRANSFORM WH_PAGE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/web/)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMAND ${WH_NODE} ${CMAKE_SOURCE_DIR}/web/pack.mjs ${CMAKE_SOURCE_DIR}/web ${CMAKE_BINARY_DIR}
  DEPENDS whiskers ${CMAKE_BINARY_DIR}/whiskers.js ${WH_ICONS} ${WH_PAGE_SOURCES}
  COMMENT "Packing the page" VERBATIM)
add_custom_target(whiskers_page ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)

add_executable(whiskers_node app/main.cpp)
target_link_libraries(whiskers_node PRIVATE game)
target_link_options(whiskers_node PRIVATE ${WH_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  # This node has a global fetch that the loader would try on a file path; compile in place instead.
  -sWASM_ASYNC_COMPILATION=0)
