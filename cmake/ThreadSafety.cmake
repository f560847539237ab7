# protoemu_write_thread_safety_sources(<target> <file> [MATCHING <regex>]):
# for the thread safety check (scripts/check_thread_safety.py), the include
# paths and definitions of the target as its own sources see them, then its
# C++ sources below the source tree (those whose path matches the regex,
# when one is given), one a line. Called once the target exists.

function(protoemu_write_thread_safety_sources target file)
  cmake_parse_arguments(A "" "MATCHING" "" ${ARGN})
  get_target_property(srcs ${target} PROTOEMU_SOURCES)
  if(NOT srcs)
    get_target_property(srcs ${target} SOURCES)
  endif()
  get_target_property(srcdir ${target} SOURCE_DIR)
  set(listed "")
  foreach(src ${srcs})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${srcdir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    if(rel MATCHES "\\.cpp$" AND NOT rel MATCHES "^\\.\\./" AND (NOT A_MATCHING OR rel MATCHES "${A_MATCHING}"))
      string(APPEND listed "${rel}\n")
    endif()
  endforeach()
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(defines "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  file(GENERATE OUTPUT ${file} CONTENT
       "$<$<BOOL:${includes}>:-I$<JOIN:${includes},\t-I>>\t-iquote\t${PROJECT_SOURCE_DIR}\n$<$<BOOL:${defines}>:-D$<JOIN:${defines},\t-D>>\n${listed}")
endfunction()
