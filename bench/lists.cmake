# The workbook list output: component rows read with a raw SELECT and written
# through the list output and the spreadsheet stand-in, against the same rows
# written with raw libxlsxwriter (title, heading and formats included) in the
# same run.
kesmar_bench(bench_lists SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_lists.cpp
  LIBS formbay formbay_internals spreadsheet SQLite::SQLite3 PkgConfig::XLSXWRITER)
