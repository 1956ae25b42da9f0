# The project database: components added, renumbered and listed through
# CLedgery against the raw sqlite3 C API, in the same run. The project object
# is the database tests' stand-in for the project manager.
kesmar_bench(bench_ledgery
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_ledgery.cpp ${PROJECT_SOURCE_DIR}/LedgeryDLL/tests/TestProject.cpp
  LIBS ledgery ledgery_internals test_support_project SQLite::SQLite3)
target_include_directories(bench_ledgery PRIVATE ${PROJECT_SOURCE_DIR}/LedgeryDLL/tests)
