# The libraries of the web build, under the given prefix (scripts/web.sh builds them from Debian's
# source packages; header-only ones are linked in from this machine's packages). They take the target
# names the desktop build finds, so the rest of the project reads the same for both.
set(WH_WEB_PREFIX "" CACHE PATH "SDL2, Bullet and SQLite built for the web (made by scripts/web.sh)")
if(NOT EXISTS "${WH_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "WH_WEB_PREFIX must name a prefix made by scripts/web.sh (got '${WH_WEB_PREFIX}')")
endif()

# The web toolchain's standard library has coroutines only as the older experimental names
# (platform/core/coroutine.h brings them into std).
add_compile_options(-Wno-deprecated-experimental-coroutine -fexceptions)
add_link_options(-fexceptions)

function(wh_web_library target)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  set(libs)
  foreach(l ${ARG_LIBS})
    list(APPEND libs "${WH_WEB_PREFIX}/lib/lib${l}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

wh_web_library(Threads::Threads)
wh_web_library(PkgConfig::GLM INCLUDES "${WH_WEB_PREFIX}/hdr")
wh_web_library(nlohmann_json::nlohmann_json INCLUDES "${WH_WEB_PREFIX}/hdr")
wh_web_library(SQLite::SQLite3 INCLUDES "${WH_WEB_PREFIX}/include" LIBS sqlite3)
wh_web_library(PkgConfig::BULLET INCLUDES "${WH_WEB_PREFIX}/include/bullet"
  LIBS BulletDynamics BulletCollision LinearMath)
wh_web_library(PkgConfig::SDL2 INCLUDES "${WH_WEB_PREFIX}/include/SDL2" LIBS SDL2)
# WebGL 2 and EGL come with the toolchain.
wh_web_library(PkgConfig::EGL)
wh_web_library(PkgConfig::GLES)
set(TWEENY_INCLUDE_DIR "${WH_WEB_PREFIX}/hdr")

# emcc runs its JS tools on this machine's node, which finds their modules only through NODE_PATH;
# set it for every compile and link so a plain `cmake --build` works too.
if(DEFINED ENV{NODE_PATH})
  set(WH_NODE_PATH "$ENV{NODE_PATH}")
else()
  set(WH_NODE_PATH /usr/share/nodejs)
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${WH_NODE_PATH})
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${WH_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${WH_NODE_PATH})
