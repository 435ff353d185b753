# The browser tests, registered in a desktop build tree when Emscripten and
# Chromium are installed: web_page builds the page (scripts/web), the others open
# it in headless Chromium with software WebGL.
find_program(RR_EMCC emcc)
find_program(RR_CHROMIUM NAMES chromium chromium-browser)
find_package(Python3 COMPONENTS Interpreter)
if(NOT RR_EMCC OR NOT RR_CHROMIUM OR NOT Python3_Interpreter_FOUND)
  message(STATUS "browser tests: need emcc, chromium and python3; not registered")
  return()
endif()
set(_rr_page ${CMAKE_SOURCE_DIR}/build/web)
set(_rr_check ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/web/browser_check.py)
add_test(NAME web_page COMMAND ${CMAKE_SOURCE_DIR}/scripts/web)
set_tests_properties(web_page PROPERTIES FIXTURES_SETUP web_page TIMEOUT 1800)
# The page's scripted run against the desktop headless run of the same seed and frames.
add_test(NAME web_autoplay_summary COMMAND ${_rr_check} summary ${_rr_page} $<TARGET_FILE:rubblerun> 3600 3)
# The title over the demo world (frame 660: the cover has faded, the jump and aim
# hints are at their brightest), and a run under way, drawn.
add_test(NAME web_title_picture COMMAND ${_rr_check} screenshot ${_rr_page} ${CMAKE_BINARY_DIR}/web-title.png 660)
add_test(NAME web_run_picture COMMAND ${_rr_check} screenshot ${_rr_page} ${CMAKE_BINARY_DIR}/web-run.png 1500 autoplay)
# A broken save file in the browser's file system is set aside and the game plays on.
add_test(NAME web_store_set_aside COMMAND ${_rr_check} store ${_rr_page})
# What a run saved is still there when the page is loaded again.
add_test(NAME web_saves_survive_reload COMMAND ${_rr_check} persist ${_rr_page})
set_tests_properties(web_autoplay_summary web_title_picture web_run_picture web_store_set_aside
  web_saves_survive_reload PROPERTIES
  FIXTURES_REQUIRED web_page TIMEOUT 900 RESOURCE_LOCK browser)
