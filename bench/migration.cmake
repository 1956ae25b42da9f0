# The migration of previous-version drawings: the build-time drawings of
# 2,000 and 4,000 old shapes migrated through CConvertShapes.MigrateDrawing,
# against fresh shapes given the same rows and cell tables by direct host
# calls, in the same run. The drawings are written by the freshly built host
# from the migration tests' script, in a home of the build's own.
set(migration_drawings ${CMAKE_CURRENT_BINARY_DIR}/migration-drawings)
set(migration_script ${PROJECT_SOURCE_DIR}/FormbayDLL/tests/data/MakePreviousVersion.lua)
set(migration_outputs)
foreach(count 2000 4000)
  set(drawing "${migration_drawings}/Previous Version ${count}.kxd")
  add_custom_command(
    OUTPUT ${drawing}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${migration_drawings}/home-${count}
    COMMAND ${CMAKE_COMMAND} -E env KESMAR_HOME=${migration_drawings}/home-${count}
            $<TARGET_FILE:tavlo> ${migration_script} ${migration_drawings} ${count}
    DEPENDS ${migration_script} tavlo
    COMMENT "Writing the previous-version drawing of ${count} shapes")
  list(APPEND migration_outputs ${drawing})
endforeach()
add_custom_target(bench_migration_drawings DEPENDS ${migration_outputs})

kesmar_bench(bench_migration SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_migration.cpp
  LIBS formbay formbay_internals ledgery test_support_project)
add_dependencies(bench_migration bench_migration_drawings)
target_compile_definitions(bench_migration PRIVATE KESMAR_MIGRATION_DRAWINGS="${migration_drawings}")
