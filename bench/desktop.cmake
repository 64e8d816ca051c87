# Desktop benchmarks (each needs an X display and starts xvfb-run itself when there is none):
#   bench_desktop_first_frame  time from process start to the first frame shown, and peak memory,
#                              against bare_sdl_window (a bare SDL2 program), in turns
#   bench_desktop_render       a frame of a full room: our renderer against bare SDL
#   bench_table                every goal in one table (./neatnest bench)
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()

if(TARGET neatnest_game)
  add_executable(bench_desktop_render ${CMAKE_CURRENT_LIST_DIR}/bench_desktop_render.cpp)
  target_link_libraries(bench_desktop_render PRIVATE neatnest_game neatnest_sdl neatnest_engine
                                                     benchmark::benchmark)
  target_compile_definitions(bench_desktop_render PRIVATE
    NEATNEST_CONTENT_DIR="${NEATNEST_CONTENT_DIR}" NEATNEST_COOKED_DIR="${NEATNEST_COOKED_DIR}")
endif()

# What start-up and memory are measured against: a bare SDL2 program opening the same window.
# It links SDL2 alone, as such a program would.
pkg_check_modules(BARE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(bare_sdl_window ${CMAKE_CURRENT_LIST_DIR}/bare_sdl_window.cpp)
target_link_libraries(bare_sdl_window PRIVATE PkgConfig::BARE_SDL2)

if(TARGET neatnest)
  add_executable(bench_desktop_first_frame ${CMAKE_CURRENT_LIST_DIR}/bench_desktop_first_frame.cpp)
  target_compile_definitions(bench_desktop_first_frame PRIVATE
    NEATNEST_BIN="$<TARGET_FILE:neatnest>" BARE_BIN="$<TARGET_FILE:bare_sdl_window>"
    NEATNEST_CONTENT_DIR="${NEATNEST_CONTENT_DIR}" NEATNEST_COOKED_DIR="${NEATNEST_COOKED_DIR}")
  add_dependencies(bench_desktop_first_frame neatnest bare_sdl_window)
endif()

# The one table of every goal (./neatnest bench).
if(TARGET neatnest AND TARGET bench_desktop_render)
  add_executable(bench_table ${CMAKE_CURRENT_LIST_DIR}/bench_table.cpp)
  target_link_libraries(bench_table PRIVATE nlohmann_json::nlohmann_json)
  target_compile_definitions(bench_table PRIVATE NEATNEST_BIN="$<TARGET_FILE:neatnest>"
                                                 BENCH_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(bench_table neatnest bench_desktop_first_frame bench_desktop_render)
endif()
