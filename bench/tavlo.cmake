# The host stand-in: cell access by name at two page sizes, and saving and
# opening a large page against plain XML parsing and writing.
kesmar_bench(bench_tavlo SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_tavlo.cpp LIBS Platform::Tavlo pugixml::pugixml)
