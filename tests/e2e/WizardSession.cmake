# The conversion wizards through a session (WizardSession.lua): a CAD
# symbol library converted into a stencil that opens again, a converted
# master dropped on a project drawing, a plain shape replaced in place, and
# the Assign Datasheets Wizard moving the placed component to another
# datasheet. The session's report and the project database are checked.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(output ${TAVLO} ${SCRIPT} ${WORK}/out ${FIXTURES}/symbols-r2018.dxf)
set(project ${WORK}/out/Plant)
set(db ${project}/Plant.mdb)

# The CAD conversion: the three blocks typed on the types page, the pump's
# attributes and the tank's new field on the fields page; the saved
# stencil open again with its masters converted (last among the open
# documents: it was closed and opened again after the new datasheet's form
# was opened), and the import's untitled stencil gone. The new datasheet's
# form stays open with its new field.
set(guid "{[0-9A-F-]+}")
foreach(line "types: Pump | Equipment | Equipment\ntypes: Valve | Valve | Valves\ntypes: Tank | Equipment | Storage Tanks\n"
             "fields: Pump CAPACITY -> Capacity\nfields: Pump SEALTYPE -> Description\n"
             "fields: Tank NOTE -> Description\n"
             "master: Pump, type 1, behaviour 0, datasheet Equipment\nmaster: Valve, type 1, behaviour 2, datasheet Valves\nmaster: Tank, type 1, behaviour 0, datasheet Storage Tanks\n"
             "open after the CAD conversion: Unit 100.kxd, Storage Tanks.kxt, Datasheet.kxs, Plant Symbols.kxs\n")
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the CAD conversion did not report \"${line}\":\n${output}")
  endif()
endforeach()
e2e_expect_exists("${project}/Plant Symbols.kxs" "${project}/Datasheets/Storage Tanks.kxt")
e2e_expect_file_contains("${project}/Plant Symbols.kxs" "Storage Tanks")
e2e_expect_query(${SQLITE3} ${db} "SELECT Category FROM DSInfo WHERE DatasheetName = 'Storage Tanks'" "Tanks")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FieldName, ',') FROM (SELECT FieldName FROM DSFieldInfo WHERE DatasheetName = 'Storage Tanks' ORDER BY 1)"
  "Description,Tag")
e2e_expect_query(${SQLITE3} ${db} "SELECT DocType FROM KSProjectFiles WHERE FullName = 'Datasheets/Storage Tanks.kxt'" "2")

# The pump dropped from the stencil: a component with its GUID, its tag,
# its record in Equipment (the seal type's default in its description) and
# its category's layer.
e2e_expect_output("${output}"
  "dropped: guid ${guid}, tag 100-P001, datasheet Equipment, category Equipment, layers CAT_Equipment, pin 3.00 4.00\ndropped record: Tag 100-P001, Description Mechanical\n"
  "the dropped pump did not become a component")
string(REGEX MATCH "dropped: guid (${guid})" found "${output}")
set(pump "${CMAKE_MATCH_1}")

# The selected rectangle replaced by a new component at its pin.
e2e_expect_output("${output}" "replaced: shapes 2 before, 2 after; the rectangle ${guid} gone: true\n"
  "the selected rectangle was not replaced")
e2e_expect_output("${output}"
  "replaced: guid ${guid}, tag 100-P002, datasheet Equipment, category Equipment, layers CAT_Equipment, pin 7.50 1.50\n"
  "the replacing shape is no component at the rectangle's pin")
string(REGEX MATCH "replaced: guid (${guid})" found "${output}")
set(replaced "${CMAKE_MATCH_1}")
e2e_expect_output("${output}"
  "open after the replacement: Unit 100.kxd, Storage Tanks.kxt, Datasheet.kxs, Plant Symbols.kxs\n"
  "the converted stencil of the selection stayed open")

# The Assign Datasheets Wizard: the pump master given "Storage Tanks"; the
# placed pump keeps its GUID, tag, values and pin, names the new datasheet
# and category and is on the new category's layer only.
e2e_expect_output("${output}" "assigned: Pump [|] Equipment [|] Storage Tanks\n" "the pump master was not assigned")
e2e_expect_output("${output}"
  "moved: guid ${pump}, tag 100-P001, datasheet Storage Tanks, category Tanks, layers CAT_Tanks, pin 3.00 4.00\nmoved record: Tag 100-P001, Description Mechanical\n"
  "the placed pump did not follow its master")
# Each run ended with its own notice, and no failure was shown.
e2e_expect_output("${output}"
  "\nmessage: Shape conversion finished[.]\nmessage: Shape conversion finished[.]\nmessage: Datasheet assignments updated[.]\nopen after"
  "the wizards showed other messages than their notices")
# The window each page was worked on in is closed again, and the user's
# drawing window is the current one as before.
e2e_expect_output("${output}" "current window after the assignment: Unit 100.kxd, the user's own: true\n"
  "the user's drawing window is not the current one after the wizard")
# The converted instrument's "Resize Shape with Text": checked, the shape
# takes the width of its tag's text block (to the next eighth of an inch);
# unchecked, the width stays.
e2e_expect_output("${output}"
  "instrument converted: tag PI-100, width 1.0000, text width 0.2500, checked false\nresized with its text: tag PI-100, width 0.2500, text width 0.2500, checked true\nno longer resized: tag PI-100, width 0.2500, text width 0.2500, checked false\n"
  "the converted instrument's width did not follow its text")
e2e_expect_output("${output}" "tag shown: true, hidden false\ntag hidden: shown false, hidden true\n"
  "the converted instrument's Hide Tag did not hide its text")
e2e_expect_output("${output}" "project closed: true\n" "the project was not closed")

# The database as the solution left it: the pump's record moved whole into
# "Storage Tanks" and gone from "Equipment", which holds only the replacing
# shape's record; nothing lost or doubled.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT Tag || '|' || Description || '|' || _DocumentName || '|' || _PageName || '|' || _Counter FROM \"Storage Tanks\" WHERE _RecordID = '${pump}'"
  "100-P001|Mechanical|Unit 100.kxd|1|1")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM \"Storage Tanks\"" "1")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(_RecordID || ':' || Tag || ':' || _Counter, ';') FROM Equipment" "${replaced}:100-P002:2")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
