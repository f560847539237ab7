# protoemu_write_test_includes(<file>): writes, for the check that no test
# target takes what another folder's tests/ holds
# (scripts/check_test_includes.py), every target's sources and include
# paths, one "<target> <source folder> <kind> <path>" a line (tab-separated;
# kind: source, include, or interface for the paths it hands to what links
# it). Called once every target exists: at the end of the top-level
# CMakeLists.txt, after cmake/TargetGraph.cmake.

function(protoemu_write_test_includes file)
  protoemu_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  foreach(target ${targets})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(srcs ${target} PROTOEMU_SOURCES)
    if(NOT srcs)
      get_target_property(srcs ${target} SOURCES)
    endif()
    get_target_property(own ${target} INCLUDE_DIRECTORIES)
    get_target_property(handed ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(list srcs own handed)
      if(NOT ${list})
        set(${list} "")
      endif()
    endforeach()
    foreach(kind source include interface)
      if(kind STREQUAL "source")
        set(paths ${srcs})
      elseif(kind STREQUAL "include")
        set(paths ${own})
      else()
        set(paths ${handed})
      endif()
      foreach(path ${paths})
        # A path behind a generator expression ($<BUILD_INTERFACE:x>) is x;
        # one the expression computes names no folder here.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" path "${path}")
        if(NOT path OR path MATCHES "^\\$<")
          continue()
        endif()
        if(NOT IS_ABSOLUTE "${path}")
          set(path "${dir}/${path}")
        endif()
        string(APPEND lines "${target}\t${dir}\t${kind}\t${path}\n")
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()
