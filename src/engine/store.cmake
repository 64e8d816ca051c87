# The player's persistent key-value store; included from the engine's CMakeLists.
add_library(neatnest_store STATIC ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp)
target_include_directories(neatnest_store PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(neatnest_store PUBLIC nlohmann_json::nlohmann_json)
