# Room files read and checked, without the engine: the game and the room preview tool share it.
if(NOT TARGET neatnest_room_content)
  add_library(neatnest_room_content STATIC ${CMAKE_CURRENT_LIST_DIR}/room_content.cpp)
  target_include_directories(neatnest_room_content PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
  target_link_libraries(neatnest_room_content PUBLIC nlohmann_json::nlohmann_json)
endif()
