# The drawings library's model build and close of a saved drawing of many
# engineering shapes, in a running session (the system started on a project
# made from the default project), against the host opening the same file,
# the shape data parsed, the host writes the build makes and the same
# per-component reads through the raw sqlite3 C API, in the same run.
kesmar_session_bench(bench_sheetry ${CMAKE_CURRENT_SOURCE_DIR}/bench_sheetry.cpp)
