# The main job in a folder of its own: a new project from the start
# template, its project information form opened from the menu, two drawings
# saved into it, the solution ended from its menu and
# the project opened again. Checks what it leaves on disk.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
e2e_run_host(output ${TAVLO} ${DEMO} ${WORK}/out)

set(project "${WORK}/out/Demo Plant")
# The menu's 4006 opened the project's information form for customizing.
string(FIND "${output}" "Customizing: Project Information.kxt" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the project information form was not opened:\n${output}")
endif()
e2e_expect_exists("${project}/Demo Plant.kxd" "${project}/Demo Plant.mdb" "${project}/Unit 100.kxd"
                  "${project}/Unit 200.kxd" "${project}/Datasheets/Equipment.kxt"
                  "${project}/Lists/Line List.kxt" "${project}/Sheet Formats/Title Block.kxt"
                  "${project}/Project Information.kxt")
set(db "${project}/Demo Plant.mdb")
# Both drawings are registered as saved project drawings, beside the form documents.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FullName || ':' || DocSavedStatus, ';') FROM (SELECT * FROM KSProjectFiles WHERE DocType = 1 ORDER BY BareName)"
  "Unit 100.kxd:-1;Unit 200.kxd:-1")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM KSProjectFiles WHERE DocType IN (2, 3, 4, 6)" "10")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(DatasheetName, ',') FROM (SELECT DatasheetName FROM DSInfo ORDER BY 1)"
  "Equipment,Instruments,Pipelines,Valves")
# A database that was closed properly keeps no snapshot tables.
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
# The project drawing carries the solution that opens it again.
e2e_expect_file_contains("${project}/Demo Plant.kxd" "/LOAD=OPEN")
# The user options the solution keeps in the registry store.
e2e_expect_file_contains(${WORK}/home/registry.txt
  "[HKEY_CURRENT_USER\\Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options]")
e2e_expect_file_contains(${WORK}/home/registry.txt "\"DoubleClick Action\"=\"0\"")
