# A host that kills the running solution, then a new host that opens the
# project: the database is recovered and holds what was saved.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(made ${TAVLO} ${SCRIPT} make ${WORK}/out)
e2e_run_host(checked ${TAVLO} ${SCRIPT} check ${WORK}/out)
set(db "${WORK}/out/Killed/Killed.mdb")
e2e_expect_query(${SQLITE3} ${db} "SELECT FullName FROM KSProjectFiles WHERE DocType = 1" "Unit 100.kxd")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
