# The drawings library's model build and close of a saved drawing of many
# engineering shapes, in a running session (the system started on a project
# made from the default project), against the host opening the same file,
# the shape data parsed, the host writes the build makes and the same
# per-component reads through the raw sqlite3 C API, in the same run.
kesmar_bench(bench_sheetry
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_sheetry.cpp
    ${PROJECT_SOURCE_DIR}/SheetryDLL/tests/SessionFixture.cpp
    ${PROJECT_SOURCE_DIR}/SheetryDLL/tests/PipelineProbe.cpp
    ${PROJECT_SOURCE_DIR}/SheetryDLL/tests/SheetryFixture.cpp
  LIBS sheetry sheetry_internals test_support_project SQLite::SQLite3 GTest::gtest)
target_include_directories(bench_sheetry PRIVATE ${PROJECT_SOURCE_DIR}/SheetryDLL/tests)
# The session starts the system object among the real server libraries.
add_dependencies(bench_sheetry stencils corva ledgery formbay panely)
target_compile_definitions(bench_sheetry PRIVATE KESMAR_SERVERS_FILE="${CMAKE_BINARY_DIR}/Servers.txt")
