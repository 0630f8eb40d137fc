# The game for the browser: the same game code and SDL backend as the desktop
# game, with the browser's main loop (src/backend/web/, src/apps/web/), the art
# and the font packaged into the page's data file, and the page of web/page/.
# Writes the site to DW_WEB_SITE (build/web/ by default).

enable_language(C)
include(${CMAKE_CURRENT_LIST_DIR}/web_libraries.cmake)

set(DW_WEB_SITE "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder the browser build writes its site to")
set(DW_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH
    "The font the browser game writes its text with (packaged into the page's data)")
if(NOT EXISTS "${DW_WEB_FONT}")
  message(FATAL_ERROR "The font ${DW_WEB_FONT} is missing: install fonts-dejavu-core")
endif()
find_program(DW_PYFTSUBSET pyftsubset)
if(NOT DW_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install fonttools")
endif()

# The page carries only the font's Latin letters, digits and punctuation (about
# 37 KB instead of 705 KB): every text the game writes is among them.
set(dw_web_font "${CMAKE_BINARY_DIR}/fonts/DejaVuSans-Bold.ttf")
set(dw_web_font_in_page "/fonts/DejaVuSans-Bold.ttf")
add_custom_command(OUTPUT "${dw_web_font}"
  COMMAND "${DW_PYFTSUBSET}" "${DW_WEB_FONT}" "--unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+20AC"
          "--drop-tables+=FFTM" "--output-file=${dw_web_font}"
  DEPENDS "${DW_WEB_FONT}"
  COMMENT "Keeping the Latin characters of ${DW_WEB_FONT}")
add_custom_target(dw_web_font DEPENDS "${dw_web_font}")

# Exceptions are caught as on the desktop: the preferences store keeps a damaged
# file aside by catching the parser's error, and start-up reports its faults.
set(dw_web_exceptions "SHELL:-s DISABLE_EXCEPTION_CATCHING=0")
target_compile_options(dw_platform PUBLIC ${dw_web_exceptions})
# libc++ 13 has coroutines only as <experimental/coroutine> (see src/platform/coroutine.h),
# which clang 14 warns about at every coroutine.
target_compile_options(dw_platform PUBLIC -Wno-deprecated-experimental-coroutine)

# The headless backend serves tests and the simulator, which the browser build leaves out.
set_target_properties(dw_headless PROPERTIES EXCLUDE_FROM_ALL ON)

dw_sources(web_backend_sources backend/web apps/web)
dw_sources(sdl_backend_sources backend/sdl)
# Fonts come packaged with the page, not through fontconfig.
list(FILTER sdl_backend_sources EXCLUDE REGEX "/font_locator\\.cpp$")

add_executable(deepwake-web ${CMAKE_SOURCE_DIR}/src/apps/deepwake_web_main.cpp ${web_backend_sources}
                            ${sdl_backend_sources})
set_target_properties(deepwake-web PROPERTIES OUTPUT_NAME deepwake SUFFIX ".js"
                                              RUNTIME_OUTPUT_DIRECTORY "${DW_WEB_SITE}")
target_link_libraries(deepwake-web PRIVATE dw_game dw_web_sdl2_image dw_web_sdl2_ttf)
target_compile_definitions(deepwake-web PRIVATE DW_WEB_FONT_FILE="${dw_web_font_in_page}")

# CMake would mangle the `$` of these names in a link option, so they go through a response file.
set(dw_web_link_file "${CMAKE_BINARY_DIR}/web_link_options.rsp")
file(WRITE "${dw_web_link_file}"
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
set(dw_web_prefs_library "${CMAKE_SOURCE_DIR}/src/backend/web/prefs_storage.js")
# emcc optimises the whole program again as it links (wasm-opt, JS minifying): at the build's level.
target_link_options(deepwake-web PRIVATE
  $<$<CONFIG:MinSizeRel>:-Os> $<$<CONFIG:Release>:-O2> $<$<CONFIG:RelWithDebInfo>:-O2>
  ${dw_web_exceptions}
  "SHELL:-s USE_SDL=0" "SHELL:-s ENVIRONMENT=web" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "@${dw_web_link_file}"
  # Saved progress in IndexedDB (src/backend/web/prefs_storage.*).
  -lidbfs.js "SHELL:--js-library ${dw_web_prefs_library}"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/art@/assets/art"
  "SHELL:--preload-file ${dw_web_font}@${dw_web_font_in_page}")
# The packaged files are read as the game links: a change to them links it again.
add_dependencies(deepwake-web dw_web_font)
file(GLOB dw_web_art CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/art/*")
set_property(TARGET deepwake-web APPEND PROPERTY LINK_DEPENDS "${dw_web_font}" ${dw_web_art}
                                                             "${dw_web_prefs_library}")

# The page: copied beside the game, with the licence of the packaged font.
set(dw_web_page_files index.html page.js page.css)
foreach(file IN LISTS dw_web_page_files)
  configure_file("${CMAKE_SOURCE_DIR}/web/page/${file}" "${DW_WEB_SITE}/${file}" COPYONLY)
endforeach()
configure_file("/usr/share/doc/fonts-dejavu-core/copyright" "${DW_WEB_SITE}/FONT-LICENSE.txt" COPYONLY)
