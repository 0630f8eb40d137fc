# The desktop game's files beside its binary. The game finds its assets
# relative to its own path (src/backend/desktop/asset_folder.h): in the build
# folder a copy of the art sits in assets/, so a built game reads no file of
# the source tree; `cmake --install BUILD --prefix P` lays out what XDG desktops
# expect: P/bin/deepwake, P/share/deepwake/art, the launcher's .desktop file in
# P/share/applications and the icon in P/share/icons/hicolor.

file(GLOB dw_art_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*.svg)
set(dw_art_copies)
foreach(art IN LISTS dw_art_files)
  get_filename_component(name ${art} NAME)
  set(copy ${CMAKE_BINARY_DIR}/assets/art/${name})
  add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy_if_different ${art} ${copy}
                     DEPENDS ${art} VERBATIM)
  list(APPEND dw_art_copies ${copy})
endforeach()
add_custom_target(dw_art_beside_game ALL DEPENDS ${dw_art_copies})
add_dependencies(deepwake dw_art_beside_game)

# The icon in the sizes icon themes look for, rasterised by the game's own SVG loader.
set(dw_icon ${CMAKE_SOURCE_DIR}/assets/icons/deepwake.svg)
set(dw_icon_sizes 48 128 256)
add_executable(deepwake-icons src/apps/deepwake_icons_main.cpp)
target_link_libraries(deepwake-icons PRIVATE PkgConfig::SDL2)
set(dw_icon_pngs)
foreach(size IN LISTS dw_icon_sizes)
  list(APPEND dw_icon_pngs ${CMAKE_BINARY_DIR}/icons/${size}x${size}/deepwake.png)
endforeach()
add_custom_command(OUTPUT ${dw_icon_pngs}
                   COMMAND deepwake-icons ${dw_icon} ${CMAKE_BINARY_DIR}/icons ${dw_icon_sizes}
                   DEPENDS deepwake-icons ${dw_icon} VERBATIM)
add_custom_target(dw_icons ALL DEPENDS ${dw_icon_pngs})

install(TARGETS deepwake RUNTIME DESTINATION bin)
install(FILES ${dw_art_files} DESTINATION share/deepwake/art)
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/deepwake.desktop DESTINATION share/applications)
install(FILES ${dw_icon} DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS dw_icon_sizes)
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/deepwake.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
