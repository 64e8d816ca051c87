# Start-up cost of synthesising the sound clips.
add_executable(bench_sound ${CMAKE_CURRENT_LIST_DIR}/bench_sound_synth.cpp)
target_link_libraries(bench_sound PRIVATE neatnest_sound benchmark::benchmark_main)
