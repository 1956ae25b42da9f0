# A person's gestures through a session (GesturesSession.lua): a line glued
# by dragging its ends while it is not selected, a move of the vessel it is
# glued to undone and redone, texts of many scripts typed key by key, the
# Project Explorer's popup menus, double-clicks and Components tab, and keys
# to a datasheet in run mode. The session's report, the saved drawing and
# the project database are checked.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(output ${TAVLO} ${SCRIPT} ${WORK}/out)
set(project ${WORK}/out/Plant)
set(db ${project}/Plant.mdb)
set(guid "{[0-9A-F-]+}")
foreach(what line vessel tank)
  string(REGEX MATCH "\n${what}: tag ([^\n]*), guid (${guid})" found "${output}")
  if(NOT found)
    message(FATAL_ERROR "the session did not report the ${what}:\n${output}")
  endif()
  set(${what}_tag "${CMAKE_MATCH_1}")
  set(${what}_guid "${CMAKE_MATCH_2}")
endforeach()

# Both ends of the unselected line glued where they were dropped, the press
# selecting the line.
set(both "100-T001 end, 100-V001 begin")
e2e_expect_output("${output}" "begin dragged: selected true, parents [^\n]*100-V001 begin"
  "the begin of an unselected line did not select and glue it")
e2e_expect_output("${output}" "end dragged: parents ${both}, end 7.500 6.500\n"
  "the end of an unselected line did not glue it")
# The vessel's move undone and redone with the line's glued begin following
# it each time (the system's association updates replayed), by the host's
# Undo and Redo and by Ctrl+Z and Ctrl+Y.
set(before "vessel 2.000 6.000, begin 2.375 6.500, parents ${both}")
set(after "vessel 2.000 7.000, begin 2.375 7.500, parents ${both}")
e2e_expect_output("${output}"
  "moved: ${after}\nundone: ${before}\nredone: ${after}\nCtrl[+]Z: ${before}\nCtrl[+]Y: ${after}\n"
  "the move was not undone and redone with its association")

# The texts typed arrive whole, in the shapes and in the database.
set(tag "펌프-насос-🚀")
set(description "Été насос 泵站 🚀")
e2e_expect_output("${output}" "tag typed: ${tag}\n" "the tag typed in Edit Tag Number was not stored")
e2e_expect_output("${output}" "description typed: ${description}\n" "the description typed in the Datasheet Window was not stored")
e2e_expect_output("${output}" "shape text typed: 泵站펌프🚀\n" "the text typed into the shape was not kept")
e2e_expect_query(${SQLITE3} ${db} "SELECT Tag FROM Equipment WHERE _RecordID = '${vessel_guid}'" "${tag}")
e2e_expect_query(${SQLITE3} ${db} "SELECT Description FROM Equipment WHERE _RecordID = '${tank_guid}'" "${description} 펌프")
e2e_expect_query(${SQLITE3} ${db} "SELECT Tag FROM Pipelines WHERE _RecordID = '${line_guid}'" "${line_tag}")
e2e_expect_file_contains("${project}/Unit 100.kxd" "${tag}")
e2e_expect_file_contains("${project}/Unit 100.kxd" "泵站펌프🚀")

# The Explorer's project tree: the second drawing leaves the project for
# "Not In Project" from its popup menu, and comes back the same way.
e2e_expect_output("${output}" "explorer: 2 trees, tabs true\n" "the Project Explorer was not found")
e2e_expect_output("${output}"
  "removed: [^\n]*\"Not In Project\"; *\"Unit 200\"[^\n]*\nadded: [^\n]*\"Unit 200\"[^\n]*; \"Not In Project\"\n"
  "the drawing did not move to \"Not In Project\" and back")
e2e_expect_query(${SQLITE3} ${db} "SELECT group_concat(FullName || ':' || DocType, ';') FROM KSProjectFiles WHERE FullName LIKE 'Unit%'"
  "Unit 100.kxd:1;Unit 200.kxd:1")
e2e_expect_output("${output}" "go to drawing: Unit 100.kxd\ndouble-clicked: Unit 200.kxd\n"
  "Go to Drawing did not bring the drawings forward")
# The Components tab shows the components; Go to Shape selects the tank.
e2e_expect_output("${output}" "components tree: [^\n]*\"${tank_tag}\"" "the Components tab does not show the tank")
e2e_expect_output("${output}" "go to shape: Unit 100.kxd, selected 1, the tank true\n" "Go to Shape did not select the tank")

# Edit Datasheet on the tank's node opens its datasheet in run mode; the keys
# of the window reach the clicked field (the typed text appended to the
# description above), TAB moves to another field, ESC leaves the fields.
e2e_expect_output("${output}"
  "run mode: typed into Description: ${description} 펌프; TAB moves on to another field\nrun mode: ESC leaves the fields: true\n"
  "the keys of the run-mode datasheet did not reach it")
