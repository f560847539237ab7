# protoemu_write_public_headers(<folder>): for Build.HeadersStandAlone
# (scripts/check_headers_stand_alone.py), one file a library in <folder>:
# the language its headers are compiled in, the include paths and
# definitions of the library as its own sources see them (what links it
# adds included), and its public headers, those of the folders it hands to
# what links it (include/ folders with what is below them; a folder handed
# as it is, its headers alone). A header that libraries of one folder hand
# out together (their folder's include/) needs to compile with one of
# them. Called once every target exists.

function(protoemu_write_public_headers folder)
  protoemu_collect_targets(${PROJECT_SOURCE_DIR} targets)
  file(REMOVE_RECURSE ${folder})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "LIBRARY$")
      continue()
    endif()
    get_target_property(handed ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT handed)
      continue()
    endif()
    set(headers "")
    foreach(dir ${handed})
      string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" dir "${dir}")
      file(RELATIVE_PATH below ${PROJECT_SOURCE_DIR} ${dir})
      file(RELATIVE_PATH inBuild ${PROJECT_BINARY_DIR} ${dir})
      if(below MATCHES "^\\.\\./" OR NOT inBuild MATCHES "^\\.\\./" OR NOT IS_DIRECTORY ${dir})
        continue()
      endif()
      if(dir MATCHES "/include$")
        file(GLOB_RECURSE found ${dir}/*.h ${dir}/*.hpp)
      else()
        file(GLOB found ${dir}/*.h ${dir}/*.hpp)
      endif()
      foreach(header ${found})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
        list(APPEND headers ${relative})
      endforeach()
    endforeach()
    if(NOT headers)
      continue()
    endif()
    # A library of C sources only has C headers; the others are C++.
    get_target_property(srcs ${target} PROTOEMU_SOURCES)
    if(NOT srcs)
      get_target_property(srcs ${target} SOURCES)
    endif()
    set(lang CXX)
    if(srcs AND NOT srcs MATCHES "\\.(cpp|cc)(;|$)" AND srcs MATCHES "\\.c(;|$)")
      set(lang C)
    endif()
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(includes "$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>")
      set(defines "$<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>")
    else()
      set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
      set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    endif()
    string(REPLACE ";" "\n" listed "${headers}")
    file(GENERATE OUTPUT ${folder}/${target}.txt CONTENT
         "${lang}\n$<$<BOOL:${includes}>:-I$<JOIN:${includes},\t-I>>\n$<$<BOOL:${defines}>:-D$<JOIN:${defines},\t-D>>\n${listed}\n")
  endforeach()
endfunction()
