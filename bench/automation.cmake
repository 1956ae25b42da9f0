# Look-up by key in the automation layer's collections against the standard hash map.
kesmar_bench(bench_automation SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bench_automation.cpp LIBS Platform::Automation)
