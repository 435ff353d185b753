# The browser page, built with Emscripten (scripts/web configures it with
# -DRR_WEB=ON). Box2D, pugixml, zlib and SQLite come from build/web-deps/prefix
# (CMAKE_PREFIX_PATH); the generated pictures, fonts and sounds from the native
# build named by RR_WEB_GENERATED_ASSETS. Emscripten writes JavaScript and
# WebAssembly only: the page is ours (web/index.html).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "RR_WEB needs Emscripten's toolchain (emcmake cmake ...; see scripts/web)")
endif()
set(RR_WEB_GENERATED_ASSETS "" CACHE PATH "Generated assets (a native build's assets folder)")
if(NOT EXISTS "${RR_WEB_GENERATED_ASSETS}/.assetgen.stamp")
  message(FATAL_ERROR "RR_WEB_GENERATED_ASSETS (${RR_WEB_GENERATED_ASSETS}) holds no generated assets")
endif()

find_package(box2d REQUIRED)
find_package(pugixml REQUIRED)
find_path(RR_WEB_PREFIX_INCLUDE sqlite3.h REQUIRED)
find_library(RR_WEB_SQLITE sqlite3 REQUIRED)
find_library(RR_WEB_ZLIB z REQUIRED)
# stb and RapidJSON are header-only: Debian's own headers, which scripts/web copies into
# the prefix (the host's /usr/include is no place for a cross build to look).
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)

# rr_sources comes from the top CMakeLists, which includes this file.
# The engine: its common part, the null back-end, the GL renderer and the browser's view.
rr_sources(ENGINE_SRC engine/base engine/io engine/renderer engine/2d engine/actions
           engine/input engine/audio engine/app engine/null engine/web)
list(APPEND ENGINE_SRC ${CMAKE_SOURCE_DIR}/engine/gl/GLRenderBackend.cpp)
add_library(rubblerun_engine STATIC ${ENGINE_SRC})
target_include_directories(rubblerun_engine PUBLIC ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR})
target_include_directories(rubblerun_engine SYSTEM PUBLIC ${STB_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIR}
                           ${RR_WEB_PREFIX_INCLUDE})
target_link_libraries(rubblerun_engine PUBLIC pugixml::pugixml ${RR_WEB_ZLIB} ${RR_WEB_SQLITE})
target_compile_definitions(rubblerun_engine PUBLIC RR_WEB=1)

rr_sources(SKELETON_SRC skeleton)
add_library(rubblerun_skeleton STATIC ${SKELETON_SRC})
target_include_directories(rubblerun_skeleton PUBLIC ${CMAKE_SOURCE_DIR}/skeleton ${CMAKE_SOURCE_DIR})
target_link_libraries(rubblerun_skeleton PUBLIC rubblerun_engine)

rr_sources(GAME_SRC game)
list(FILTER GAME_SRC EXCLUDE REGEX "/game/platform/jni/")
add_library(rubblerun_game STATIC ${GAME_SRC})
target_include_directories(rubblerun_game PUBLIC ${CMAKE_SOURCE_DIR}/game)
target_link_libraries(rubblerun_game PUBLIC rubblerun_engine rubblerun_skeleton box2d::box2d)

# The host's pieces shared with the desktop (options, scripted player, run summary);
# the desktop's window and main stay out.
rr_sources(DESKTOP_SRC desktop)
list(FILTER DESKTOP_SRC EXCLUDE REGEX "desktop/(main|OperatorNew|WindowRun)\\.cpp$")
add_library(rubblerun_host STATIC ${DESKTOP_SRC})
target_include_directories(rubblerun_host PUBLIC ${CMAKE_SOURCE_DIR}/desktop)
target_link_libraries(rubblerun_host PUBLIC rubblerun_game)
# Where the page's virtual file system holds the content (preloaded below).
target_compile_definitions(rubblerun_host PRIVATE RR_SOURCE_ASSETS="/assets" RR_GENERATED_ASSETS="/generated")
set_source_files_properties(${CMAKE_SOURCE_DIR}/desktop/BuildInfo.cpp PROPERTIES
  COMPILE_DEFINITIONS "RR_BUILD_ID=\"web ${RR_BUILD}\"")

add_executable(rubblerun_web ${CMAKE_SOURCE_DIR}/web/main.cpp ${CMAKE_SOURCE_DIR}/desktop/OperatorNew.cpp)
target_link_libraries(rubblerun_web PRIVATE rubblerun_host)
set_target_properties(rubblerun_web PROPERTIES OUTPUT_NAME rubblerun SUFFIX .js)
target_link_options(rubblerun_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXIT_RUNTIME=0 -sINVOKE_RUN=1 -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/audio_library.js"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${RR_WEB_GENERATED_ASSETS}@/generated"
  "SHELL:--exclude-file *.stamp")
# Emscripten's JavaScript optimiser finds its node modules (acorn) in Debian's node
# folder: this machine's node may not be Debian's build and not look there.
set_property(TARGET rubblerun_web PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
set_property(TARGET rubblerun_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html
             ${CMAKE_SOURCE_DIR}/web/audio_library.js)
add_custom_command(TARGET rubblerun_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html)
