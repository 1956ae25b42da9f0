# The data access objects against the raw sqlite3 C API, in the same run.
kesmar_bench(bench_dao SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_dao.cpp
             LIBS Platform::Dao SQLite::SQLite3)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(bench_dao PRIVATE -Wno-restrict)  # GCC 12's false -Wrestrict at -O3
endif()
