# The dialogs library's editing grid: a table filled through its whole-table
# properties and read back cell by cell, against the same per-cell writes
# made directly on the flexible grid in the same run.
kesmar_bench(bench_formbay SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_formbay.cpp
  LIBS formbay formbay_internals corva_internals)
