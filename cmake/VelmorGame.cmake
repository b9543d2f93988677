# The game: the program-wide objects of the player's state, the world, the windows and the shell,
# as one library, and the executable on top of it.
set(_game_srcs)
foreach(dir state world ui app/shell)
  file(GLOB_RECURSE s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND _game_srcs ${s})
endforeach()
list(REMOVE_ITEM _game_srcs ${PROJECT_SOURCE_DIR}/app/shell/main.cpp)

set(_game_deps)
foreach(t velmor_platform_core velmor_platform_window velmor_platform_socket velmor_platform_gfx
          velmor_platform_input velmor_platform_ime velmor_platform_audio velmor_qzcommon velmor_asset
          velmor_app_settings velmor_app_render velmor_app_sound velmor_app_input velmor_tables
          velmor_net velmor_scene velmor_model velmor_effect)
  if(TARGET ${t})
    list(APPEND _game_deps ${t})
  endif()
endforeach()

if(_game_srcs)
  add_library(velmor_game STATIC ${_game_srcs})
  target_link_libraries(velmor_game PUBLIC velmor_options ${_game_deps})
else()
  add_library(velmor_game INTERFACE)
  target_link_libraries(velmor_game INTERFACE velmor_options ${_game_deps})
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/app/shell/main.cpp)
  add_executable(velmor ${PROJECT_SOURCE_DIR}/app/shell/main.cpp)
  target_link_libraries(velmor PRIVATE velmor_game)
endif()
