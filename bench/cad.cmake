# The DXF reader: ezdxf-made files of 1,000 and 2,000 blocks of 50 entities
# read into the reader's block models, against a floor in the same run that
# only splits the same bytes into code and value pairs. The files are written
# at build time by the converter tests' fixture script.
set(cad_bench_files ${CMAKE_CURRENT_BINARY_DIR}/cad-files)
set(cad_bench_script ${PROJECT_SOURCE_DIR}/Platform/Cad/tests/data/MakeDxfFixtures.py)
set(cad_bench_outputs)
foreach(count 1000 2000)
  add_custom_command(
    OUTPUT ${cad_bench_files}/blocks-${count}.dxf
    COMMAND ${KESMAR_PYTHON3} ${cad_bench_script} ${cad_bench_files} ${count}
    DEPENDS ${cad_bench_script}
    COMMENT "Writing a DXF file of ${count} blocks")
  list(APPEND cad_bench_outputs ${cad_bench_files}/blocks-${count}.dxf)
endforeach()
add_custom_target(bench_cad_files DEPENDS ${cad_bench_outputs})

kesmar_bench(bench_cad SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_cad.cpp LIBS cad cad_internals)
add_dependencies(bench_cad bench_cad_files)
target_compile_definitions(bench_cad PRIVATE KESMAR_CAD_FILES="${cad_bench_files}")
