# The drawings library's model build and close of a saved drawing of many
# engineering shapes, in a running session (the system started on a project
# made from the default project), against the host opening the same file,
# the shape data parsed, the host writes the build makes and the same
# per-component reads through the raw sqlite3 C API, in the same run; and
# the peak memory of a modelled project, measured in a fresh process of its
# own (sheetry_memory_probe, which ./run bench does not run by itself).
set(sheetry_bench_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/SheetrySession.cpp
  ${PROJECT_SOURCE_DIR}/SheetryDLL/tests/SessionFixture.cpp
  ${PROJECT_SOURCE_DIR}/SheetryDLL/tests/PipelineProbe.cpp
  ${PROJECT_SOURCE_DIR}/SheetryDLL/tests/SheetryFixture.cpp)
set(sheetry_bench_libs sheetry sheetry_internals test_support_project SQLite::SQLite3 GTest::gtest)
add_library(sheetry_bench_session STATIC ${sheetry_bench_sources})
target_link_libraries(sheetry_bench_session PUBLIC ${sheetry_bench_libs})
target_include_directories(sheetry_bench_session PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/SheetryDLL/tests)
# The session starts the system object among the real server libraries.
add_dependencies(sheetry_bench_session stencils spreadsheet cad corva ledgery formbay panely)
target_compile_definitions(sheetry_bench_session PUBLIC KESMAR_SERVERS_FILE="${CMAKE_BINARY_DIR}/Servers.txt")

add_executable(sheetry_memory_probe ${CMAKE_CURRENT_SOURCE_DIR}/sheetry_memory_probe.cpp)
target_link_libraries(sheetry_memory_probe PRIVATE sheetry_bench_session)

kesmar_bench(bench_sheetry
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_sheetry.cpp
  LIBS sheetry_bench_session)
add_dependencies(bench_sheetry sheetry_memory_probe)
target_compile_definitions(bench_sheetry PRIVATE SHEETRY_MEMORY_PROBE="$<TARGET_FILE:sheetry_memory_probe>")
