# The system core's dispatcher: queuing, merging and running commands.
kesmar_bench(bench_corva SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_corva.cpp LIBS corva corva_internals)
