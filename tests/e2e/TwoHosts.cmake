# One project opened from two hosts: the second is refused with the
# database's message while the first has it open, and the drawing the first
# has open opens read-only in the second, whose save of it is refused; the
# first carries on and saves what it wrote before.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(output ${TAVLO} ${SCRIPT} first ${WORK}/out ${TAVLO})
set(db "${WORK}/out/Shared/Shared.mdb")
string(FIND "${output}" "second host: Database file is locked or Read-only." refused)
if(refused EQUAL -1)
  message(FATAL_ERROR "the second host was not refused:\n${output}")
endif()
# The drawing the first host has open: read-only in the second, told who
# holds it, and its save refused.
foreach(part "is open in another session (" "It opens read-only"
             "second host: save refused:" "it was not saved. Save it under another name")
  string(FIND "${output}" "${part}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the second host did not say \"${part}\":\n${output}")
  endif()
endforeach()
string(FIND "${output}" "${db}" named)
string(FIND "${output}" "first host: saved, messages 0" saved)
if(named EQUAL -1 OR saved EQUAL -1)
  message(FATAL_ERROR "unexpected session:\n${output}")
endif()
# What the first host wrote and saved is there; the database was closed properly.
e2e_expect_query(${SQLITE3} ${db} "SELECT _RecordID || ' ' || _DocumentName FROM Equipment" "{E-100} Unit 100.kxd")
e2e_expect_query(${SQLITE3} ${db} "SELECT FullName FROM KSProjectFiles WHERE DocType = 1" "Unit 100.kxd")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
e2e_expect_missing("${db}-lock")
