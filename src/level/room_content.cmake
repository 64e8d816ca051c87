# Room files read and checked, without the engine: the game and the room preview tool share it.
# It compiles against the game's include root, like the rest of the level.
add_library(neatnest_room_content STATIC ${CMAKE_CURRENT_LIST_DIR}/room_content.cpp)
target_link_libraries(neatnest_room_content PUBLIC neatnest_game_headers)
