# The Datasheet Window rebuilt for a large selection, on a project made from
# the default project, against raw sqlite3 reading the same values.
kesmar_bench(bench_datasheet_window SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_datasheet_window.cpp
  LIBS formbay formbay_internals test_support_project SQLite::SQLite3)
