# SDL2, SDL2_image, FreeType and SDL2_ttf for the browser, compiled from the
# source trees of Debian's source packages that `./deepwake web` unpacks into
# DW_WEB_SOURCES. Only what the game uses is compiled: SDL's video, events,
# timers, audio and renderers (WebGL and software); SVG loading of SDL_image;
# TrueType fonts with smooth rendering in FreeType. Joysticks, haptics, sensors,
# power, locale, file-system paths and shared-object loading are left out.

set(DW_WEB_SOURCES "${CMAKE_SOURCE_DIR}/build/web-deps/src" CACHE PATH
    "Folder holding the unpacked Debian source packages of SDL2, SDL2_image, SDL2_ttf and FreeType")

function(dw_web_source_tree out pattern)
  file(GLOB found LIST_DIRECTORIES true "${DW_WEB_SOURCES}/${pattern}")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "Expected one source tree ${pattern} in ${DW_WEB_SOURCES}, found ${count}: "
                        "run ./deepwake web, which fetches them")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

dw_web_source_tree(sdl2_dir "libsdl2-2.*")
dw_web_source_tree(sdl2_image_dir "libsdl2-image-2.*")
dw_web_source_tree(sdl2_ttf_dir "libsdl2-ttf-2.*")
dw_web_source_tree(freetype_dir "freetype-2.*")

# Third-party code is compiled as its authors wrote it: their warnings are not ours.
set(dw_web_third_party_options -w -O2)

set(sdl2_files
  SDL.c SDL_assert.c SDL_dataqueue.c SDL_error.c SDL_guid.c SDL_hints.c SDL_list.c SDL_log.c SDL_utils.c
  atomic/SDL_atomic.c atomic/SDL_spinlock.c
  audio/SDL_audio.c audio/SDL_audiocvt.c audio/SDL_audiodev.c audio/SDL_audiotypecvt.c audio/SDL_mixer.c
  audio/SDL_wave.c audio/disk/SDL_diskaudio.c audio/dummy/SDL_dummyaudio.c
  audio/emscripten/SDL_emscriptenaudio.c
  cpuinfo/SDL_cpuinfo.c
  events/SDL_clipboardevents.c events/SDL_displayevents.c events/SDL_dropevents.c events/SDL_events.c
  events/SDL_gesture.c events/SDL_keyboard.c events/SDL_keysym_to_scancode.c events/SDL_mouse.c
  events/SDL_quit.c events/SDL_scancode_tables.c events/SDL_touch.c events/SDL_windowevents.c
  file/SDL_rwops.c
  libm/e_atan2.c libm/e_exp.c libm/e_fmod.c libm/e_log.c libm/e_log10.c libm/e_pow.c libm/e_rem_pio2.c
  libm/e_sqrt.c libm/k_cos.c libm/k_rem_pio2.c libm/k_sin.c libm/k_tan.c libm/s_atan.c libm/s_copysign.c
  libm/s_cos.c libm/s_fabs.c libm/s_floor.c libm/s_scalbn.c libm/s_sin.c libm/s_tan.c
  loadso/dummy/SDL_sysloadso.c
  render/SDL_render.c render/SDL_yuv_sw.c
  render/opengles2/SDL_render_gles2.c render/opengles2/SDL_shaders_gles2.c
  render/software/SDL_blendfillrect.c render/software/SDL_blendline.c render/software/SDL_blendpoint.c
  render/software/SDL_drawline.c render/software/SDL_drawpoint.c render/software/SDL_render_sw.c
  render/software/SDL_rotate.c render/software/SDL_triangle.c
  stdlib/SDL_crc16.c stdlib/SDL_crc32.c stdlib/SDL_getenv.c stdlib/SDL_iconv.c stdlib/SDL_malloc.c
  stdlib/SDL_qsort.c stdlib/SDL_stdlib.c stdlib/SDL_string.c stdlib/SDL_strtokr.c
  thread/SDL_thread.c thread/generic/SDL_syscond.c thread/generic/SDL_sysmutex.c
  thread/generic/SDL_syssem.c thread/generic/SDL_systhread.c thread/generic/SDL_systls.c
  timer/SDL_timer.c timer/unix/SDL_systimer.c
  video/SDL_RLEaccel.c video/SDL_blit.c video/SDL_blit_0.c video/SDL_blit_1.c video/SDL_blit_A.c
  video/SDL_blit_N.c video/SDL_blit_auto.c video/SDL_blit_copy.c video/SDL_blit_slow.c video/SDL_bmp.c
  video/SDL_clipboard.c video/SDL_egl.c video/SDL_fillrect.c video/SDL_pixels.c video/SDL_rect.c
  video/SDL_shape.c video/SDL_stretch.c video/SDL_surface.c video/SDL_video.c video/SDL_yuv.c
  video/emscripten/SDL_emscriptenevents.c video/emscripten/SDL_emscriptenframebuffer.c
  video/emscripten/SDL_emscriptenmouse.c video/emscripten/SDL_emscriptenopengles.c
  video/emscripten/SDL_emscriptenvideo.c
  video/yuv2rgb/yuv_rgb.c)
list(TRANSFORM sdl2_files PREPEND "${sdl2_dir}/src/")
add_library(dw_web_sdl2 STATIC ${sdl2_files})
target_include_directories(dw_web_sdl2 SYSTEM PUBLIC "${sdl2_dir}/include")
target_compile_options(dw_web_sdl2 PRIVATE ${dw_web_third_party_options})
# SDL starts joysticks and sensors with its events unless they are switched off;
# shared objects cannot be loaded in a page (the stand-in only answers "not supported").
target_compile_definitions(dw_web_sdl2 PRIVATE SDL_JOYSTICK_DISABLED=1 SDL_SENSOR_DISABLED=1
                                               SDL_LOADSO_DISABLED=1)

# SDL_image: SVG only (nanosvg, inside SDL_image). Every loader file is compiled,
# since SDL_image's table of formats names them all; without their LOAD_ switch
# they are empty. PNG saving is left out: a browser page has no screenshot folder.
file(GLOB sdl2_image_files "${sdl2_image_dir}/IMG*.c")
list(FILTER sdl2_image_files EXCLUDE REGEX "IMG_WIC\\.c$")
add_library(dw_web_sdl2_image STATIC ${sdl2_image_files})
target_include_directories(dw_web_sdl2_image SYSTEM PUBLIC "${sdl2_image_dir}")
target_compile_options(dw_web_sdl2_image PRIVATE ${dw_web_third_party_options})
target_compile_definitions(dw_web_sdl2_image PRIVATE LOAD_SVG SDL_IMAGE_SAVE_PNG=0)
target_link_libraries(dw_web_sdl2_image PUBLIC dw_web_sdl2)

# FreeType: TrueType outlines, the SFNT tables and the smooth (anti-aliased)
# renderer, with the module list and options of web/third_party/.
set(freetype_files
  base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftglyph.c base/ftbitmap.c base/ftstroke.c
  truetype/truetype.c sfnt/sfnt.c smooth/smooth.c)
list(TRANSFORM freetype_files PREPEND "${freetype_dir}/src/")
add_library(dw_web_freetype STATIC ${freetype_files})
target_include_directories(dw_web_freetype SYSTEM PUBLIC "${freetype_dir}/include"
                           "${CMAKE_SOURCE_DIR}/web/third_party")
target_compile_options(dw_web_freetype PRIVATE ${dw_web_third_party_options})
target_compile_definitions(dw_web_freetype PRIVATE FT2_BUILD_LIBRARY)
target_compile_definitions(dw_web_freetype PUBLIC
  "FT_CONFIG_MODULES_H=<web_freetype_modules.h>" "FT_CONFIG_OPTIONS_H=<web_freetype_options.h>")

add_library(dw_web_sdl2_ttf STATIC "${sdl2_ttf_dir}/SDL_ttf.c")
target_include_directories(dw_web_sdl2_ttf SYSTEM PUBLIC "${sdl2_ttf_dir}")
target_compile_options(dw_web_sdl2_ttf PRIVATE ${dw_web_third_party_options})
target_compile_definitions(dw_web_sdl2_ttf PRIVATE TTF_USE_HARFBUZZ=0)
target_link_libraries(dw_web_sdl2_ttf PUBLIC dw_web_sdl2 dw_web_freetype)
