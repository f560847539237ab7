# Build helpers shared by every component folder.

set(PROTOEMU_WARNINGS -Wall -Wextra -Wshadow
    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wnon-virtual-dtor>)
# Our code builds without warnings under g++ (make test) and clang (the
# fuzz build), each with its own set; another compiler reports its
# warnings without stopping.
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(protoemu_werror_default ON)
else()
  set(protoemu_werror_default OFF)
endif()
option(PROTOEMU_WERROR "Warnings in our code stop the build" ${protoemu_werror_default})
if(PROTOEMU_WERROR)
  list(APPEND PROTOEMU_WARNINGS -Werror)
endif()

# Build speed: a component's C++ sources are compiled up to 16 at a time as
# one unit (see protoemu_unity_batches), and the linker is mold when the
# machine has it. What a unit costs apart from its sources' own code (the
# headers parsed, the inline functions and templates of our headers, the
# standard library and GoogleTest generated again) came to some 9 s of CPU
# a test unit and 4 s a library unit, against some 2 s a source: over a
# third of a test batch of 8, an eighth of one of 32. A unit of 32 test
# sources takes under 2 GB. Batches of 32 made single units of 100 s (the
# IS-IS configuration, the host stand-in) that the rest of a 15-core build
# waited on; batches of 16 took that build from 334 s to 280 s for 4 % more
# CPU. None of this changes what is built.
option(PROTOEMU_UNITY "Compile each component's C++ sources in batches" ON)
set(PROTOEMU_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
# A test program's batches are larger on a machine of a few cores, where
# the build's CPU time is its length: the IS-IS engine's 64 test sources
# took 118 s of CPU in four batches, 93 s in two and 78 s in one (their
# headers and templates compiled once instead of four times). On more cores
# the batches of 16 keep any one unit from holding up the end of the build.
# (The libraries keep theirs: their sources' file-local names meet in one
# unit.)
execute_process(COMMAND nproc OUTPUT_VARIABLE protoemu_cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(protoemu_cores MATCHES "^[0-9]+$" AND protoemu_cores LESS_EQUAL 4)
  set(protoemu_test_batch 64)
else()
  set(protoemu_test_batch ${PROTOEMU_UNITY_BATCH})
endif()
set(PROTOEMU_TEST_UNITY_BATCH ${protoemu_test_batch} CACHE STRING
    "Source files per unity batch of a test program (64 on up to 4 cores, else PROTOEMU_UNITY_BATCH)")
#
# The test framework and the standard headers every test unit parses
# (cmake/ProtoemuTestPch.h) are precompiled once for the whole tree, in
# protoemu_test_pch, and every test program reuses that one precompiled
# header (1 to 2 s of CPU less a test unit, some 12% of their compile
# time): the test sources are all compiled with the same flags (-O0,
# position-independent executables, GoogleTest's definitions).
# One header a program instead would cost about as much to build as it saves
# in a program of one or two units, which most are. At -O2 GCC 12 reported
# its known false -Warray-bounds from inside <string> through a precompiled
# header (the headers lose their system-header status there); the tests
# build at -O0, where it does not, and the header marks itself a system
# header again. It is included by its path below the source root, so that
# the generated header and the compiler cache's entries are the same in
# every clone of the tree (ccache takes precompiled headers with the
# sloppiness the Makefile sets).
option(PROTOEMU_PCH "Precompile the test framework headers once for every test program" ON)
# Test code is compiled without optimisation: the product libraries the
# tests link keep the build's level (-Og, CMakeLists.txt), while the optimiser's
# passes over the test files themselves (large functions of expectations,
# many lambdas, gtest and gmock templates) bought nothing but compile time:
# run one case at a time, a test program spends its time in our libraries,
# the test framework's start and the peers it waits for. Measured over a
# whole build, -O0 against -Og takes a fifth off the test units' compile
# time. Empty: the build type's level.
set(PROTOEMU_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation flag of the test sources in the optimised builds")
# Nor do the test sources carry line tables in those builds: an assertion
# names its file and line by itself, the libraries under test keep theirs
# for a backtrace, and the tables of the test units cost 7% of their
# compile. The sanitizer builds keep them (their own build type).
set(PROTOEMU_TEST_DEBUG_INFO "-g0" CACHE STRING "Debug information flag of the test sources in the optimised builds")
# Those two, for the test programs and their precompiled header alike.
set(protoemu_test_source_flags)
foreach(flag ${PROTOEMU_TEST_OPTIMIZE} ${PROTOEMU_TEST_DEBUG_INFO})
  list(APPEND protoemu_test_source_flags $<$<CONFIG:RelWithDebInfo,Release>:${flag}>)
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/UnitySkip.cmake)

# g++ collects its garbage each time its heap has grown by 30% over the
# last collection, from 128 MB on: in our units (unity batches of up to 32
# sources, test units heavy in templates) that is one collection after
# another, some 8% of a test unit's CPU and 4% of a library unit's.
# Collecting from 384 MB on, each time the heap has doubled, takes 4 to 10%
# off a unit's CPU for 3 to 15% more memory at its peak. Nothing of what is
# compiled changes; clang (the fuzz build) has no such collector.
set(PROTOEMU_GCC_GC_PARAMS "--param=ggc-min-expand=100;--param=ggc-min-heapsize=393216" CACHE STRING
    "g++ garbage collector parameters of the C++ units")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND PROTOEMU_GCC_GC_PARAMS)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${PROTOEMU_GCC_GC_PARAMS}>")
endif()


# protoemu_unity_batches(<target>): the target's C++ sources of the tree are
# compiled in batches of PROTOEMU_UNITY_BATCH, one generated file per batch
# that includes them by their path below the source root, e.g.
#   #include "protoemu/ospf/wire/eOSPFLSA.cpp"
# so that a clone of the tree in another folder produces the same batch
# files and, with CCACHE_BASEDIR rewriting the absolute -iquote path, hits
# the same compiler cache entries. A source named in PROTOEMU_UNITY_SKIP
# (cmake/UnitySkip.cmake), a generated one or one with its own compile
# settings is compiled on its own, and so is every C source: they parse
# little, and the daemons' C units each keep file-local tables, helpers and
# macros under the same few names.
function(protoemu_unity_batches target)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  # What the target is made of, for the checks that read it once the batch
  # files stand in its place (cmake/TestIncludes.cmake).
  set_property(TARGET ${target} PROPERTY PROTOEMU_SOURCES ${srcs})
  set(kept)
  set(members)
  foreach(src ${srcs})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${srcdir})
    get_filename_component(leaf ${abs} NAME)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    file(RELATIVE_PATH in_build ${PROJECT_BINARY_DIR} ${abs})
    get_source_file_property(own_options ${abs} COMPILE_OPTIONS)
    get_source_file_property(own_defs ${abs} COMPILE_DEFINITIONS)
    if(NOT leaf MATCHES "\\.cpp$" OR rel MATCHES "^\\.\\./" OR NOT in_build MATCHES "^\\.\\./"
       OR leaf IN_LIST PROTOEMU_UNITY_SKIP OR own_options OR own_defs)
      list(APPEND kept ${src})
    else()
      list(APPEND members ${rel})
    endif()
  endforeach()
  # The include-graph check reads the target's own sources, not the
  # batches that stand in for them.
  set_property(TARGET ${target} PROPERTY PROTOEMU_OWN_SOURCES ${srcs})
  list(LENGTH members count)
  if(count LESS 2)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  get_target_property(test_program ${target} PROTOEMU_TEST_PROGRAM)
  if(test_program)
    set(batch_size ${PROTOEMU_TEST_UNITY_BATCH})
  else()
    set(batch_size ${PROTOEMU_UNITY_BATCH})
  endif()
  set(index 0)
  while(members)
    set(content "/* Generated by cmake/Protoemu.cmake: one unity batch of ${target}. */\n")
    foreach(n RANGE 1 ${batch_size})
      if(NOT members)
        break()
      endif()
      list(POP_FRONT members rel)
      string(APPEND content "#include \"${rel}\"\n")
    endforeach()
    set(batch ${dir}/unity_${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${content}" @ONLY)
    list(APPEND kept ${batch})
    math(EXPR index "${index} + 1")
  endwhile()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  target_compile_options(${target} PRIVATE -iquote ${PROJECT_SOURCE_DIR})
endfunction()

# protoemu_speed_up(<target> [PCH headers...]): unity batches and, when
# headers are given, a precompiled header for the target.
function(protoemu_speed_up target)
  if(PROTOEMU_UNITY)
    protoemu_unity_batches(${target})
  endif()
  if(PROTOEMU_PCH AND ARGN)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
  # Not for the tests of the kernel modules: the user-space kernel API
  # (sim/kapi) declares the kernel's own integer types, which the standard
  # headers, put in front of it by the precompiled header, have already
  # declared from the C library's kernel headers.
  get_target_property(test_program ${target} PROTOEMU_TEST_PROGRAM)
  get_target_property(linked ${target} LINK_LIBRARIES)
  if(NOT linked)
    set(linked)
  endif()
  if(PROTOEMU_PCH AND TARGET protoemu_test_pch)
    if(test_program AND NOT "kapi" IN_LIST linked AND NOT target STREQUAL "kapi_tests")
      target_precompile_headers(${target} REUSE_FROM protoemu_test_pch)
    endif()
  endif()
  # A library of the tree takes the libraries' one precompiled header, on
  # the same terms.
  get_target_property(type ${target} TYPE)
  if(TARGET protoemu_lib_pch AND NOT test_program AND type STREQUAL "STATIC_LIBRARY"
     AND NOT "kapi" IN_LIST linked AND NOT "kernel_headers" IN_LIST linked)
    target_precompile_headers(${target} REUSE_FROM protoemu_lib_pch)
  endif()
endfunction()

if(PROTOEMU_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  # At -O0 the alignment check puts a source record and its relocation
  # beside every load and store through a pointer: it alone more than
  # doubles every object, and every test program links most of the
  # libraries. Our wire code reads peers' bytes through the byte-wise
  # big-endian reader, and packed layouts are accessed as packed.
  add_compile_options(-fno-sanitize=alignment)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++'s null checks make the address of every object a run-time value,
    # and the configuration field tables compare addresses while they are
    # built at compile time. A null dereference still stops the test.
    add_compile_options(-fno-sanitize=null,nonnull-attribute,returns-nonnull-attribute)
  endif()
  add_link_options(-fsanitize=address,undefined)
elseif(PROTOEMU_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(PROTOEMU_SANITIZE)
  # Every test program links its libraries statically, so a sanitizer build
  # holds the instrumented code and its line tables once per program. The
  # line tables go compressed, in objects and programs alike (both
  # sanitizers' symbolizers read them), and programs are not
  # position-independent: a PIE carries a dynamic relocation for each of the
  # sanitizer's pointer records.
  add_compile_options(-gz)
  add_link_options(-Wl,--compress-debug-sections=zlib
                   $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

if(PROTOEMU_FUZZ)
  # Instrument everything for coverage; the fuzz targets add the driver.
  # Undefined behaviour ends the run like a crash: a report the fuzzer
  # merely prints is one it never keeps an input for.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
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

# Live tests start before the others. They spend most of their time waiting
# on a peer's protocol timers, and the longest of them take a minute: started
# last they would run on alone after the unit tests; started first (CTest
# runs the tests of a set in descending order of cost until it has timed them
# once) their waits overlap the unit tests that keep the cores busy.
set(PROTOEMU_LIVE_TEST_COST 100)

# Every test is handed its labels in the environment (comma-separated):
# what needs a live peer (the network lab, FRR and BIRD, tshark, scapy)
# fails a test that is not labelled `live` (testsupport/labels.h).
set(PROTOEMU_TEST_LABELS_VARIABLE PROTOEMU_TEST_LABELS)

# protoemu_test_labels(<test> <label>...): the labels of a test added with
# add_test, in its properties and in its environment.
function(protoemu_test_labels name)
  string(REPLACE ";" "," listed "${ARGN}")
  set_tests_properties(${name} PROPERTIES LABELS "${ARGN}")
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "${PROTOEMU_TEST_LABELS_VARIABLE}=${listed}")
endfunction()

# protoemu_live_test(<test> <label>): a test added with add_test that needs
# a live peer: labelled `live` beside its component's label, started early.
function(protoemu_live_test name label)
  protoemu_test_labels(${name} ${label} live)
  set_tests_properties(${name} PROPERTIES COST ${PROTOEMU_LIVE_TEST_COST})
endfunction()

# protoemu_label_live_tests(<gtest binary> <label>)
# Call right after gtest_discover_tests of the binary: its cases in suites
# whose names begin with "Live" (after the instantiation's name in a
# parameterized suite: "Signals/LiveNetLabEnd.*") are labelled `live`
# beside the component's label. They need a live peer: FRR or BIRD, tshark
# or scapy as a process, a second daemon, a network namespace; only they
# are ever run a second time after a failure (scripts/run-tests). Every
# case gets its labels in its environment too. Discovery happens when CTest
# runs, so the labels are set there, from the list of cases that discovery
# leaves behind.
function(protoemu_label_live_tests bin label)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${bin}_live_labels.cmake)
  set(env ${PROTOEMU_TEST_LABELS_VARIABLE})
  file(WRITE ${script}
       "foreach(t IN LISTS ${bin}_TESTS)\n"
       "  if(t MATCHES \"^([A-Za-z0-9_]+/)?Live\")\n"
       "    set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${label};live\"\n"
       "                         COST ${PROTOEMU_LIVE_TEST_COST} ENVIRONMENT \"${env}=${label},live\")\n"
       "  else()\n"
       "    set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"${env}=${label}\")\n"
       "  endif()\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# protoemu_test_binary(<target>): what every gtest binary has: the shared
# test support, GoogleTest, our warnings and the test sources' optimisation.
function(protoemu_test_binary bin)
  target_link_libraries(${bin} PRIVATE testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${bin} PRIVATE ${PROTOEMU_WARNINGS})
  target_compile_options(${bin} PRIVATE ${protoemu_test_source_flags})
  # A test program runs once for every case it holds (thousands of runs), and
  # a position-independent program has its pointers in tables and virtual
  # tables relocated at every start: a fifth of the start of a large test
  # program (one that runs a single case in some 16 ms of CPU).
  target_link_options(${bin} PRIVATE -no-pie)
  # protoemu_speed_up gives it the shared precompiled header.
  set_property(TARGET ${bin} PROPERTY PROTOEMU_TEST_PROGRAM ON)
endfunction()

# protoemu_test_pch(): the one precompiled header of every test program,
# built with their flags from a source of its own. Call it once, before the
# first test program.
function(protoemu_test_pch)
  if(NOT PROTOEMU_PCH OR NOT PROTOEMU_TESTS OR TARGET protoemu_test_pch)
    return()
  endif()
  add_executable(protoemu_test_pch ${PROJECT_SOURCE_DIR}/cmake/ProtoemuTestPch.cpp ${PROJECT_SOURCE_DIR}/cmake/ProtoemuTestPchC.c)
  target_link_libraries(protoemu_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(protoemu_test_pch PRIVATE ${PROTOEMU_WARNINGS} -iquote ${PROJECT_SOURCE_DIR})
  target_compile_options(protoemu_test_pch PRIVATE ${protoemu_test_source_flags})
  target_precompile_headers(protoemu_test_pch PRIVATE [["cmake/ProtoemuTestPch.h"]])
endfunction()

# protoemu_lib_pch(): the one precompiled header of every library built
# with protoemu_library (cmake/ProtoemuLibPch.h), built with their flags
# (the build's level, position-independent code, our warnings) from a
# source of its own: some 40% off the CPU of a library unit, most of which
# are small. Only with g++, in the builds that build the tests: clang (the
# fuzz build) is stricter about the macros a precompiled header meets, and
# the benches' build keeps its units as they are. Call it once, before the
# first library.
function(protoemu_lib_pch)
  if(NOT PROTOEMU_PCH OR NOT PROTOEMU_TESTS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     OR TARGET protoemu_lib_pch)
    return()
  endif()
  add_library(protoemu_lib_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/ProtoemuLibPch.cpp
              ${PROJECT_SOURCE_DIR}/cmake/ProtoemuLibPchC.c)
  target_compile_options(protoemu_lib_pch PRIVATE ${PROTOEMU_WARNINGS} -iquote ${PROJECT_SOURCE_DIR})
  target_precompile_headers(protoemu_lib_pch PRIVATE [["cmake/ProtoemuLibPch.h"]])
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
  target_link_libraries(${bin} PRIVATE ${component} ${A_DEPS})
  target_include_directories(${bin} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  protoemu_test_binary(${bin})
  protoemu_speed_up(${bin})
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

# protoemu_testsupport(<component> [DEPS ...])
# What the tests of other folders share with the component's own tests:
# `<component>_testsupport`, from the folder's testsupport/ (headers in
# testsupport/include, sources beside them). A test of another folder links
# it; no test target takes includes or sources from another folder's tests/
# (Build.NoCrossFolderTestIncludes).
# protoemu_runs_with(<program> <targets...>): the programs a program (most
# often a test program) starts and the libraries it loads, built before it
# is linked. Not add_dependencies: under Ninja that holds every compile of
# the program back until those targets are linked (the host stand-in's test
# units waited on the host program, and the build's last 40 s were that
# chain).
function(protoemu_runs_with target)
  foreach(needed ${ARGN})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${needed}>)
  endforeach()
endfunction()

function(protoemu_testsupport component)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/testsupport)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(lib ${component}_testsupport)
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${dir}/include)
    target_link_libraries(${lib} PUBLIC testsupport ${A_DEPS})
    target_compile_options(${lib} PRIVATE ${PROTOEMU_WARNINGS})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${dir}/include)
    target_link_libraries(${lib} INTERFACE testsupport ${A_DEPS})
  endif()
endfunction()

# protoemu_fuzz_checks_setup(<source> <out>): ON when a fuzz target's own
# setup can fail and says so: the source, or a fuzz_*.h header beside it
# that it includes, calls Require with the text of what failed
# (fuzz_support::Require(ok, what), whose declaration in fuzz_support.h is
# not a call). The sources are read again when they change.
function(protoemu_fuzz_checks_setup source out)
  get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(dir ${source} DIRECTORY)
  file(READ ${source} text)
  set(read ${source})
  string(REGEX MATCHALL "#include \"fuzz_[a-z0-9_]+\\.h\"" includes "${text}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "#include \"(.*)\"" "\\1" header "${line}")
    if(NOT header STREQUAL "fuzz_support.h" AND EXISTS ${dir}/${header})
      file(READ ${dir}/${header} more)
      string(APPEND text "${more}")
      list(APPEND read ${dir}/${header})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
  if(text MATCHES "Require\\([^;]*\"")
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# protoemu_fuzzer(<name> <source> DEPS ...): a libFuzzer target, built in
# the fuzz configuration (make fuzz). In a build with the tests, a target
# whose own setup can fail (protoemu_fuzz_checks_setup) is an object
# library of the same name instead, its entry points renamed after it, and
# protoemu_fuzz_replays() links every such target into one replay driver.
function(protoemu_fuzzer name source)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  if(PROTOEMU_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY PROTOEMU_FUZZERS ${name})
    return()
  endif()
  if(NOT PROTOEMU_TESTS)
    return()
  endif()
  protoemu_fuzz_checks_setup(${source} checked)
  if(NOT checked)
    return()
  endif()
  add_library(${name} OBJECT ${source})
  target_compile_definitions(${name} PRIVATE LLVMFuzzerTestOneInput=${name}_TestOneInput
                             LLVMFuzzerInitialize=${name}_Initialize)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_compile_options(${name} PRIVATE ${PROTOEMU_WARNINGS})
  set_property(GLOBAL APPEND PROPERTY PROTOEMU_FUZZ_REPLAYS ${name})
endfunction()

# protoemu_fuzz_replays(): the replay driver (fuzz/replay) of every target
# protoemu_fuzzer kept for it, once all are declared and linked, and the
# test FuzzSetup.<name> of each, which runs the target on fixed inputs and
# its committed seeds (fuzz/corpus/<name>): its setup failing there fails
# the test, where libFuzzer would have run the target for its seconds and
# passed it. One program for all of them: each target links every library
# of the system.
function(protoemu_fuzz_replays)
  get_property(names GLOBAL PROPERTY PROTOEMU_FUZZ_REPLAYS)
  if(NOT names)
    return()
  endif()
  set(FUZZ_REPLAY_DECLARATIONS "")
  set(FUZZ_REPLAY_ROWS "")
  foreach(name IN LISTS names)
    string(APPEND FUZZ_REPLAY_DECLARATIONS
           "extern \"C\" int ${name}_TestOneInput(const uint8_t* data, size_t size);\n"
           "extern \"C\" int ${name}_Initialize(int* argc, char*** argv) __attribute__((weak));\n")
    string(APPEND FUZZ_REPLAY_ROWS "    {\"${name}\", ${name}_TestOneInput, ${name}_Initialize},\n")
  endforeach()
  set(table ${PROJECT_BINARY_DIR}/fuzz/fuzz_replay_targets.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/fuzz/replay/fuzz_replay_targets.cpp.in ${table} @ONLY)
  add_executable(fuzz_replay ${PROJECT_SOURCE_DIR}/fuzz/replay/fuzz_replay_main.cpp ${table})
  target_include_directories(fuzz_replay PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay)
  target_compile_options(fuzz_replay PRIVATE ${PROTOEMU_WARNINGS})
  target_link_libraries(fuzz_replay PRIVATE ${names})
  # The objects of an object library reach only a program that links it
  # itself (the kernel modules a target loads are such libraries).
  foreach(name IN LISTS names)
    get_target_property(deps ${name} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(TARGET ${dep})
        get_target_property(type ${dep} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY")
          target_link_libraries(fuzz_replay PRIVATE ${dep})
        endif()
      endif()
    endforeach()
  endforeach()
  foreach(name IN LISTS names)
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    if(NOT EXISTS ${seeds})
      set(seeds "")
    endif()
    add_test(NAME FuzzSetup.${name} COMMAND fuzz_replay ${name} ${seeds})
    protoemu_test_labels(FuzzSetup.${name} fuzz)
  endforeach()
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

# protoemu_protocol(<library> [PARTS <library>...])
# Declares the current folder a protocol: <library> holds the protocol's
# descriptor (the registry, protoemu/protocols, links it), the PARTS are the
# folder's other libraries. The plug-in takes all of them in whole, and the
# check of protocol names (scripts/check_protocol_names.py) keeps the
# folder's classes out of the shared code. Call it once per protocol, in the
# protocol's top folder.
function(protoemu_protocol library)
  cmake_parse_arguments(A "" "" "PARTS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PROTOEMU_PROTOCOLS ${library})
  set_property(GLOBAL APPEND PROPERTY PROTOEMU_PROTOCOL_LIBRARIES ${library} ${A_PARTS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY PROTOEMU_PROTOCOL_FOLDERS ${folder})
endfunction()
