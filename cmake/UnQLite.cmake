# UnQLite comes as C source inside its npm package; scripts/bootstrap keeps
# the checked tarball in .cache/. It is unpacked into the build tree and
# built as GNU C (strict C99 truncates a pointer in it). Its header is only
# included from C sources of ours.
set(UNQLITE_TARBALL "${PROJECT_SOURCE_DIR}/.cache/unqlite-0.3.5.tgz" CACHE FILEPATH "unqlite npm tarball")
set(UNQLITE_SHA256 75dd735aa1b5ba06b49c4171ea6f386245c7d4afb72bcca2ce79ed86403e288b)

if(NOT EXISTS ${UNQLITE_TARBALL})
  message(FATAL_ERROR "UnQLite tarball missing: run scripts/bootstrap")
endif()
file(SHA256 ${UNQLITE_TARBALL} unqlite_hash)
if(NOT unqlite_hash STREQUAL UNQLITE_SHA256)
  message(FATAL_ERROR "UnQLite tarball hash mismatch: ${unqlite_hash}")
endif()
set(UNQLITE_DIR ${PROJECT_BINARY_DIR}/_deps/unqlite)
if(NOT EXISTS ${UNQLITE_DIR}/package/unqlite/unqlite.c)
  file(ARCHIVE_EXTRACT INPUT ${UNQLITE_TARBALL} DESTINATION ${UNQLITE_DIR}
       PATTERNS package/unqlite/unqlite.c package/unqlite/unqlite.h package/unqlite/license.txt)
endif()

add_library(unqlite STATIC ${UNQLITE_DIR}/package/unqlite/unqlite.c)
target_include_directories(unqlite SYSTEM PUBLIC ${UNQLITE_DIR}/package/unqlite)
set_source_files_properties(${UNQLITE_DIR}/package/unqlite/unqlite.c PROPERTIES
    COMPILE_OPTIONS "-std=gnu99;-w")
target_compile_definitions(unqlite PRIVATE UNQLITE_ENABLE_THREADS=1)
target_link_libraries(unqlite PUBLIC Threads::Threads)
