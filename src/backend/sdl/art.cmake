# The art rasteriser: art recipes (JSON) to RGBA surfaces. Included by the SDL backend and by tools.
if(NOT TARGET neatnest_art)
  add_library(neatnest_art STATIC
    ${CMAKE_CURRENT_LIST_DIR}/art_canvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/art_coverage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/art_fonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/art_raster.cpp
    ${CMAKE_CURRENT_LIST_DIR}/art_shapes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/art_recipe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/art_validate.cpp
  )
  target_include_directories(neatnest_art PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_link_libraries(neatnest_art PUBLIC PkgConfig::SDL2 nlohmann_json::nlohmann_json)
  # Pixel loops: worth optimising even in debug builds of the rest.
  target_compile_options(neatnest_art PRIVATE $<$<CONFIG:Debug>:-O2>)
endif()
