# Generate List of the whole project into a workbook, on a project made from
# the default project, through the list generation and the spreadsheet
# stand-in, against the same rows read with raw sqlite3 and written with raw
# libxlsxwriter (title, heading and formats included) in the same run.
kesmar_bench(bench_lists SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_lists.cpp
  LIBS formbay formbay_internals spreadsheet test_support_project SQLite::SQLite3 PkgConfig::XLSXWRITER)
