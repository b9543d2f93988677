# The game, in four libraries over the engine, each linking only the one below it:
#   velmor_game_state  (state/)      the player's state and the server messages' handlers
#   velmor_game_world  (world/)      the world: entities, input, loading and drawing
#   velmor_game_ui     (ui/)         the windows, framework first
#   velmor_game_shell  (shell/)  start-up, the scenes, the main loop and the hooks' installation
# and the executable on top. A lower layer reaches a higher one only through the hooks it
# declares, which the shell installs; a symbol of a lower library that points up does not link.
# `velmor_game` names the whole game for the tests, tools and benchmarks.

set(_game_deps)
foreach(t velmor_platform_core velmor_platform_window velmor_platform_socket velmor_platform_gfx
          velmor_platform_input velmor_platform_ime velmor_platform_audio velmor_qzcommon velmor_asset
          velmor_app_program velmor_app_settings velmor_app_render velmor_app_sound velmor_app_input velmor_tables
          velmor_net velmor_scene velmor_model velmor_effect)
  if(TARGET ${t})
    list(APPEND _game_deps ${t})
  endif()
endforeach()

set(_below velmor_options ${_game_deps})
foreach(layer state world ui shell)
  if(layer STREQUAL "shell")
    set(dir shell)
  else()
    set(dir ${layer})
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(REMOVE_ITEM _srcs ${PROJECT_SOURCE_DIR}/shell/main.cpp)
  set(_target velmor_game_${layer})
  if(_srcs)
    add_library(${_target} STATIC ${_srcs})
    target_link_libraries(${_target} PUBLIC ${_below})
    velmor_library_settings(${_target})
  else()
    add_library(${_target} INTERFACE)
    target_link_libraries(${_target} INTERFACE ${_below})
  endif()
  set(_below ${_target})
endforeach()

add_library(velmor_game INTERFACE)
target_link_libraries(velmor_game INTERFACE velmor_game_shell)

if(EXISTS ${PROJECT_SOURCE_DIR}/shell/main.cpp)
  add_executable(velmor ${PROJECT_SOURCE_DIR}/shell/main.cpp)
  target_link_libraries(velmor PRIVATE velmor_game_shell)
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
