# A new user's road through a small P&ID (DrawingRoad.lua): the project's
# information in a title block, four components dropped, the drawing opened
# again with its calculated tags still calculated, and twenty drops of one
# statement. The session's report and the project database are checked.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(output ${TAVLO} ${SCRIPT} ${WORK}/out)
set(db ${WORK}/out/Plant/Plant.mdb)

# The sheet fields of the drawing based on "Title Block" show the project's
# information, and its change.
e2e_expect_output("${output}"
  "title block \\(new drawing\\): Project Name = ; Project Number = ; Client = Northwind Chemicals; Site = ; Revision = A\n"
  "the new drawing's title block does not show the project's information")
e2e_expect_output("${output}"
  "title block \\(after the change\\): [^\n]*Client = Contoso Refining;"
  "the title block did not follow the changed information")
e2e_expect_query(${SQLITE3} ${db} "SELECT Client FROM \"Project Information\" WHERE _RecordID = '0'"
  "Contoso Refining")

# The vessel's calculated tag, typed over after the drawing was opened
# again: the text goes back, Edit Tag Number opens on Yes and from the
# shape's menu row, and the record keeps its calculated tag.
string(REGEX MATCH "dropped Vessel: ([^\n]+)\n" found "${output}")
set(vessel "${CMAKE_MATCH_1}")
e2e_expect_output("${output}" "typed over ${vessel}: text ${vessel}, Edit Tag opened 1\n"
  "typing over the reopened drawing's calculated tag was not refused")
e2e_expect_output("${output}" "menu row: Edit Tag opened 2\n" "the shape's Edit Tag Number row did nothing")
e2e_expect_output("${output}" "Message: This shape's tag number is a calculated value."
  "no message for the typed-over tag")
e2e_expect_query(${SQLITE3} ${db} "SELECT Tag || ' ' || _TagOverride FROM Equipment WHERE Tag = '${vessel}'"
  "${vessel} 0")

# Twenty drops of one statement: twenty more components, each its record
# and a tag of its own.
e2e_expect_output("${output}" "equipment shapes: 24\n" "the drops of one statement did not all become components")
e2e_expect_query(${SQLITE3} ${db} "SELECT COUNT(*) || ' ' || COUNT(DISTINCT Tag) FROM Equipment" "24 24")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT COUNT(*) FROM Equipment WHERE \"Equipment Type\" = 'Vessel'" "21")
