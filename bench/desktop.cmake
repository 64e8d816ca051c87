# Desktop benchmarks (each needs an X display and starts xvfb-run itself when there is none):
#   bench_desktop_first_frame  time from process start to the first frame shown
#   bench_desktop_render       a frame of 200 emoji sprites: our renderer against bare SDL
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()

add_executable(bench_desktop_render ${CMAKE_CURRENT_LIST_DIR}/bench_desktop_render.cpp)
target_link_libraries(bench_desktop_render PRIVATE neatnest_sdl neatnest_engine benchmark::benchmark)

if(TARGET neatnest)
  add_executable(bench_desktop_first_frame ${CMAKE_CURRENT_LIST_DIR}/bench_desktop_first_frame.cpp)
  target_compile_definitions(bench_desktop_first_frame PRIVATE
    NEATNEST_BIN="$<TARGET_FILE:neatnest>" NEATNEST_CONTENT_DIR="${NEATNEST_CONTENT_DIR}")
  add_dependencies(bench_desktop_first_frame neatnest)
endif()
# What start-up and memory are measured against: a bare SDL2 program opening the same window.
# It links SDL2 alone, as such a program would.
pkg_check_modules(BARE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(bare_sdl_window ${CMAKE_CURRENT_LIST_DIR}/bare_sdl_window.cpp)
target_link_libraries(bare_sdl_window PRIVATE PkgConfig::BARE_SDL2)
