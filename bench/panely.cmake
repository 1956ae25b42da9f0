# The Project Explorer's node model loading a project through the real
# project and database, against the same component lists read directly and
# the same nodes put straight into a tree view, in the same run.
kesmar_bench(bench_panely SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_panely.cpp
  LIBS panely panely_internals ledgery ledgery_internals test_support_project SQLite::SQLite3)
