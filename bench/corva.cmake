# The system core's dispatcher: queuing, merging and running commands.
if(TARGET corva AND TARGET Platform::Tavlo AND TARGET Platform::Forms)
  kesmar_bench(bench_corva SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_corva.cpp LIBS corva)
endif()
