# Masters dropped one at a time as a user drops them, in a running session
# (the system started on a project made from the default project), against
# the same drops on a host the system does not watch plus the same record
# inserts through the raw sqlite3 C API, in the same run; and drops on a
# saved drawing of many components against drops on an empty one.
kesmar_session_bench(bench_drop ${CMAKE_CURRENT_SOURCE_DIR}/bench_drop.cpp)
