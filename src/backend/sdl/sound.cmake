# The game's sound clips, synthesised in code at start-up (no SDL needed to build them).
add_library(tidyup_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_synth.cpp)
target_include_directories(tidyup_sound PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_features(tidyup_sound PUBLIC cxx_std_20)
