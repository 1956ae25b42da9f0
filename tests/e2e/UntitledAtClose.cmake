# A drawing never saved, at the close of its project: saved under the name
# given in the save dialog, in the project folder, and registered there;
# nothing is written into the working folder of the host.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out ${WORK}/working)
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/working)
execute_process(COMMAND ${TAVLO} ${SCRIPT} ${WORK}/out WORKING_DIRECTORY ${WORK}/working
                RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session failed (${rc}):\n${output}\n${err}")
endif()
e2e_expect_output("${output}" "untitled Drawing[0-9]+, the dialog offered Drawing[0-9]+" "the save dialog")
file(GLOB left ${WORK}/working/*)
if(left)
  message(FATAL_ERROR "written into the working folder: ${left}")
endif()
set(db "${WORK}/out/Plant/Plant.mdb")
e2e_expect_exists("${WORK}/out/Plant/Unit 200.kxd")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FullName, ',') FROM (SELECT FullName FROM KSProjectFiles WHERE DocType = 1 ORDER BY 1)"
  "Unit 100.kxd,Unit 200.kxd")
