# The game's sound clips, synthesised in code at start-up (no SDL needed to build them).
add_library(neatnest_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_synth.cpp)
target_include_directories(neatnest_sound PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_features(neatnest_sound PUBLIC cxx_std_20)
