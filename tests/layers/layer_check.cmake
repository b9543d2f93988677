# Fails when a file of a lower layer includes a header of a higher one, printing each such
# include as file:line. The layers, low to high: the engine folders, state/, world/, ui/ and the
# shell; a file may include its own layer and those below it.
#   cmake -DROOT=<source tree> -P layer_check.cmake

if(NOT ROOT)
  message(FATAL_ERROR "layer_check.cmake: ROOT is not set")
endif()

# Each layer's folders, relative to the source tree.
set(_layer_0 platform corelibs asset app/program app/settings app/render app/sound app/input tables
             net scene model effect)
set(_layer_1 state)
set(_layer_2 world)
set(_layer_3 ui)
set(_layer_4 shell)
set(_layer_names engine state world ui shell)
set(_top 4)

# The layer of a path relative to the source tree, -1 for a path in no layer. A folder inside
# another is matched by the longest prefix.
function(_layer_of path out)
  set(best -1)
  set(best_length 0)
  foreach(i RANGE ${_top})
    foreach(dir IN LISTS _layer_${i})
      string(LENGTH "${dir}" n)
      string(SUBSTRING "${path}/" 0 ${n} head)
      string(SUBSTRING "${path}/" ${n} 1 next)
      if(head STREQUAL dir AND next STREQUAL "/" AND n GREATER best_length)
        set(best ${i})
        set(best_length ${n})
      endif()
    endforeach()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

# The offence of one line of a file of layer `from`: "includes <header> (<layer> below <layer>)",
# or empty for a line that is no include of a higher layer's header.
function(_check_include file from line out)
  set(${out} "" PARENT_SCOPE)
  if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    return()
  endif()
  set(header "${CMAKE_MATCH_1}")
  # Headers are named from the source tree; a name relative to the file is taken as such.
  get_filename_component(file_dir "${file}" DIRECTORY)
  if(NOT EXISTS "${ROOT}/${header}" AND EXISTS "${ROOT}/${file_dir}/${header}")
    get_filename_component(header "${ROOT}/${file_dir}/${header}" ABSOLUTE)
    file(RELATIVE_PATH header "${ROOT}" "${header}")
  endif()
  _layer_of("${header}" to)
  if(to GREATER from)
    list(GET _layer_names ${from} from_name)
    list(GET _layer_names ${to} to_name)
    set(${out} "includes ${header} (${from_name} below ${to_name})" PARENT_SCOPE)
  endif()
endfunction()

set(_offences 0)
foreach(i RANGE ${_top})
  foreach(dir IN LISTS _layer_${i})
    if(NOT IS_DIRECTORY "${ROOT}/${dir}")
      continue()
    endif()
    file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp"
         "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.inc")
    list(SORT _files)
    foreach(file IN LISTS _files)
      _layer_of("${file}" from)
      if(NOT from EQUAL i)
        continue()  # a folder of a higher layer inside this one's
      endif()
      # Only the include lines are read first; the whole file is read again for the line
      # numbers of a file that has an offence.
      file(STRINGS "${ROOT}/${file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      set(_bad "")
      foreach(line IN LISTS _includes)
        _check_include("${file}" ${from} "${line}" bad)
        if(bad)
          set(_bad 1)
          break()
        endif()
      endforeach()
      if(NOT _bad)
        continue()
      endif()
      file(STRINGS "${ROOT}/${file}" _lines)
      set(line_number 0)
      foreach(line IN LISTS _lines)
        math(EXPR line_number "${line_number} + 1")
        _check_include("${file}" ${from} "${line}" bad)
        if(bad)
          message("${file}:${line_number}: ${bad}")
          math(EXPR _offences "${_offences} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(_offences GREATER 0)
  message(FATAL_ERROR "${_offences} include(s) from a lower layer to a higher one")
endif()
message(STATUS "every include points down the layers")
