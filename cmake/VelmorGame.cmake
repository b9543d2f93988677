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
          velmor_app_program velmor_app_settings velmor_app_render velmor_app_sound velmor_app_input velmor_tables
          velmor_net velmor_scene velmor_model velmor_effect)
  if(TARGET ${t})
    list(APPEND _game_deps ${t})
  endif()
endforeach()

if(_game_srcs)
  add_library(velmor_game STATIC ${_game_srcs})
  target_link_libraries(velmor_game PUBLIC velmor_options ${_game_deps})
  velmor_library_settings(velmor_game)
else()
  add_library(velmor_game INTERFACE)
  target_link_libraries(velmor_game INTERFACE velmor_options ${_game_deps})
endif()

if(EXISTS ${PROJECT_SOURCE_DIR}/app/shell/main.cpp)
  add_executable(velmor ${PROJECT_SOURCE_DIR}/app/shell/main.cpp)
  target_link_libraries(velmor PRIVATE velmor_game)
  # The client's own effect files go beside the program, in shaders/, where
  # plat::gfx::OwnEffectFolder looks for them.
  set_target_properties(velmor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  file(GLOB _effect_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/shaders/*.fx)
  set(_effect_copies)
  foreach(f IN LISTS _effect_files)
    get_filename_component(n ${f} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/shaders/${n}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${CMAKE_BINARY_DIR}/shaders/${n}
                       DEPENDS ${f} VERBATIM)
    list(APPEND _effect_copies ${CMAKE_BINARY_DIR}/shaders/${n})
  endforeach()
  add_custom_target(velmor_effect_files ALL DEPENDS ${_effect_copies})
  add_dependencies(velmor velmor_effect_files)
endif()
