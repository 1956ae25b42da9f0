# The project database: components added, renumbered and listed through
# CLedgery against the raw sqlite3 C API, in the same run. The project object
# is the database tests' stand-in for the project manager.
if(TARGET ledgery AND TARGET Platform::Tavlo AND TARGET Platform::Forms)
  kesmar_bench(bench_ledgery
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_ledgery.cpp ${PROJECT_SOURCE_DIR}/LedgeryDLL/tests/TestProject.cpp
    LIBS ledgery Platform::Forms Platform::System Platform::Tavlo SQLite::SQLite3)
  target_include_directories(bench_ledgery PRIVATE ${PROJECT_SOURCE_DIR}/LedgeryDLL/tests)
  target_compile_definitions(bench_ledgery PRIVATE KESMAR_TEMPLATE_DATABASE="${KESMAR_TEMPLATE_DATABASE}")
  add_dependencies(bench_ledgery ledgery_template)
endif()
