# Build helpers shared by every component folder.

set(PROTOEMU_WARNINGS -Wall -Wextra -Wshadow
    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wnon-virtual-dtor>)
# Our code builds without warnings under g++ (make test); other compilers
# (the clang fuzz build) report theirs without stopping.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(protoemu_werror_default ON)
else()
  set(protoemu_werror_default OFF)
endif()
option(PROTOEMU_WERROR "Warnings in our code stop the build" ${protoemu_werror_default})
if(PROTOEMU_WERROR)
  list(APPEND PROTOEMU_WARNINGS -Werror)
endif()

# Build speed: a component's sources are compiled a few at a time as one
# unit (each header parsed once per batch instead of once per file), and the
# linker is mold when the machine has it. None of this changes what is
# built. Precompiling the test framework is off by default: at -O2 GCC 12
# reports its known false -Warray-bounds from inside <string> in several
# test units (the headers lose their system-header status in the
# precompiled form), and warnings are not silenced here. At the tests' -Og
# it builds clean, but it saves less than a tenth of their compile time,
# and the generated header names the source tree by its absolute path,
# which a compiler cache shared with a clone in another folder cannot
# match.
option(PROTOEMU_UNITY "Compile each component's sources in batches" OFF)
set(PROTOEMU_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
option(PROTOEMU_PCH "Precompile the test framework headers" OFF)
# Test code is compiled with less optimisation than the product: the
# product libraries the tests link keep -O2 (what is tested is what ships),
# while the optimiser's passes over the test files themselves (large
# functions of expectations, many lambdas, gtest and gmock templates) took
# about a third of their compile time and bought nothing. Empty: the build
# type's level.
set(PROTOEMU_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation flag of the test sources in the optimised builds")

include(${CMAKE_CURRENT_LIST_DIR}/UnitySkip.cmake)

# protoemu_speed_up(<target> [PCH headers...]): unity batches and, when
# headers are given, a precompiled header for the target. A source named in
# PROTOEMU_UNITY_SKIP (cmake/UnitySkip.cmake) is compiled on its own.
function(protoemu_speed_up target)
  if(PROTOEMU_UNITY)
    set_target_properties(${target} PROPERTIES
        UNITY_BUILD ON
        UNITY_BUILD_MODE BATCH
        UNITY_BUILD_BATCH_SIZE ${PROTOEMU_UNITY_BATCH})
    get_target_property(srcs ${target} SOURCES)
    foreach(src ${srcs})
      get_filename_component(leaf ${src} NAME)
      if(leaf IN_LIST PROTOEMU_UNITY_SKIP)
        set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  if(PROTOEMU_PCH AND ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

if(PROTOEMU_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(PROTOEMU_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(PROTOEMU_FUZZ)
  # Instrument everything for coverage; the fuzz targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries link with every symbol resolved, except under clang's
# sanitizers: clang puts its sanitizer runtime in executables only, so a
# shared library's calls into it stay undefined until the program loads it.
set(PROTOEMU_NO_UNDEFINED -Wl,--no-undefined)
if(CMAKE_C_COMPILER_ID MATCHES "Clang" AND (PROTOEMU_FUZZ OR PROTOEMU_SANITIZE))
  set(PROTOEMU_NO_UNDEFINED "")
endif()

# protoemu_library(<name> [DEPS ...] [SOURCES ...])
# A static library from every .c/.cpp file of the current folder (or the
# given SOURCES), public headers in include/ (and the folder itself).
function(protoemu_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  # Headers beside the sources are the component's own: not on the include
  # path of what links it.
  target_include_directories(${name} PRIVATE
      ${CMAKE_CURRENT_SOURCE_DIR})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_compile_options(${name} PRIVATE ${PROTOEMU_WARNINGS})
  protoemu_speed_up(${name})
endfunction()

# protoemu_label_live_tests(<gtest binary> <label>)
# Call right after gtest_discover_tests of the binary: its cases in suites
# whose names begin with "Live" (after the instantiation's name in a
# parameterized suite: "Signals/LiveNetLabEnd.*") are labelled `live`
# beside the component's label. They need a live peer: FRR or BIRD, tshark
# or scapy as a process, a second daemon, a network namespace; only they
# are ever run a second time after a failure (scripts/run-tests). Discovery
# happens when CTest runs, so the labels are set there, from the list of
# cases that discovery leaves behind.
function(protoemu_label_live_tests bin label)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${bin}_live_labels.cmake)
  file(WRITE ${script}
       "foreach(t IN LISTS ${bin}_TESTS)\n"
       "  if(t MATCHES \"^([A-Za-z0-9_]+/)?Live\")\n"
       "    set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${label};live\")\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# protoemu_tests(<component> [DEPS ...])
# One gtest binary per component from tests/*.cpp, each test case registered
# with CTest and labelled with the component name. Every test binary links
# the shared test support (testsupport/).
function(protoemu_tests component)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(NOT PROTOEMU_TESTS OR NOT TARGET ${component})
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(bin ${component}_tests)
  add_executable(${bin} ${srcs})
  target_link_libraries(${bin} PRIVATE ${component} ${A_DEPS} testsupport
                        GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${bin} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${bin} PRIVATE ${PROTOEMU_WARNINGS})
  if(PROTOEMU_TEST_OPTIMIZE)
    target_compile_options(${bin} PRIVATE
        $<$<CONFIG:RelWithDebInfo,Release>:${PROTOEMU_TEST_OPTIMIZE}>)
  endif()
  protoemu_speed_up(${bin} ${PROJECT_SOURCE_DIR}/cmake/ProtoemuTestPch.h)
  # The component's test data, below the source root: the same in every
  # clone of the tree (testsupport::SourcePath makes it absolute), so the
  # compiler cache of one clone serves another.
  file(RELATIVE_PATH data_dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  target_compile_definitions(${bin} PRIVATE PROTOEMU_TEST_DATA_DIR="${data_dir}")
  gtest_discover_tests(${bin}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${component}
      DISCOVERY_TIMEOUT 60)
  protoemu_label_live_tests(${bin} ${component})
endfunction()

# protoemu_fuzzer(<name> <source> DEPS ...): a libFuzzer target, built only
# in the fuzz configuration (make fuzz).
function(protoemu_fuzzer name source)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(NOT PROTOEMU_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY PROTOEMU_FUZZERS ${name})
endfunction()

# protoemu_benchmark(<name> <source> DEPS ...)
function(protoemu_benchmark name source)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(NOT PROTOEMU_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()
