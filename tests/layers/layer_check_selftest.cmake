# Runs layer_check.cmake over the small tree in fixture/ and holds its report to the offences the
# tree was made with: each printed as file:line, nothing else reported, and the run failing.
#   cmake -DCHECK=<layer_check.cmake> -DFIXTURE=<fixture folder> -P layer_check_selftest.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

set(failures "")
if(result EQUAL 0)
  string(APPEND failures "the check passed a tree with upward includes\n")
endif()

# Every upward include, by layer pair: lower layer to higher, engine to game and to the shell, a
# name relative to the file, and a directive written with blanks.
set(expected
  "state/records.cpp:4: includes world/world_mgr.h (state below world)"
  "world/world_mgr.cpp:3: includes ui/lobby/login.h (world below ui)"
  "world/input/movement.cpp:2: includes ui/lobby/login.h (world below ui)"
  "ui/lobby/login.cpp:2: includes shell/main_loop.h (ui below shell)"
  "app/render/render_device.h:2: includes shell/main_loop.h (engine below shell)"
  "scene/scene.cpp:1: includes state/records.h (engine below state)"
  "6 include(s) from a lower layer to a higher one")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND failures "not reported: ${line}\n")
  endif()
endforeach()

# What must pass: includes of the own layer or lower ones, the shell's includes of every layer, a
# commented-out include, a system header and a file in no layer.
set(not_expected "state/records.cpp:1:" "state/records.cpp:3:" "state/records.cpp:5:"
                 "state/records.cpp:6:" "world/world_mgr.cpp:2:" "world/input/movement.cpp:1:"
                 "ui/lobby/login.h:" "shell/main_loop.h:" "scene/scene.cpp:2:" "tools/")
foreach(line IN LISTS not_expected)
  string(FIND "${output}" "${line}" at)
  if(NOT at EQUAL -1)
    string(APPEND failures "wrongly reported: ${line}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}the check's output:\n${output}")
endif()
