# The main job (examples/demo.lua) in a folder of its own, run as a user
# runs it. Checks what it reports, the drawing part against the golden file
# DemoDrawing.txt, and what it leaves on disk: the project database through
# sqlite3, the exported page through rsvg-convert, the registry store.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
e2e_run_host(output ${TAVLO} ${DEMO} ${WORK}/out ${PREVIOUS_VERSION})

# The report reads the open project's database through the running-object table.
foreach(datasheet Equipment Instruments Pipelines Valves)
  if(NOT output MATCHES "Datasheet ${datasheet}: +[1-9][0-9]* fields, 0 components")
    message(FATAL_ERROR "the report gives no fields of ${datasheet}:\n${output}")
  endif()
endforeach()

# The stencils are shipped, and the report names every master with its type.
set(stencils "${INSTALL}Solutions/Kesmar/Stencils")
e2e_expect_exists("${stencils}/Kesmar Equipment.kxs" "${stencils}/Kesmar Valves.kxs"
                  "${stencils}/Kesmar Instruments.kxs" "${stencils}/Kesmar Lines.kxs"
                  "${stencils}/Kesmar Annotations.kxs")
foreach(line
    "Tank: +process, parent, datasheet Equipment" "Vessel: +process, parent, datasheet Equipment"
    "Centrifugal Pump: +process, parent, datasheet Equipment" "Heat Exchanger: +process, parent, datasheet Equipment"
    "Gate Valve: +process, snapped, datasheet Valves" "Globe Valve: +process, snapped, datasheet Valves"
    "Check Valve: +process, snapped, datasheet Valves" "Control Valve: +process, snapped, datasheet Valves"
    "Field Instrument: +process, offset, datasheet Instruments"
    "Panel Instrument: +process, offset, datasheet Instruments"
    "Process Line: +process, pipeline, datasheet Pipelines" "Utility Line: +process, pipeline, datasheet Pipelines"
    "Electric Signal: +annotation, pipeline, datasheet none" "Pneumatic Signal: +annotation, pipeline, datasheet none"
    "Note: +annotation, offset, datasheet none" "Label: +proxy, offset, datasheet none"
    "Docked in Unit 100.kxd: 5 stencils")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the report does not say \"${line}\":\n${output}")
  endif()
endforeach()

# The solution's menu in the drawing window's menu set, as the session
# printed it: the explorer item checked and running the hide number, the
# datasheet item unchecked, the two selection items greyed; and the pick of
# "C&lose Project" ended the solution and took the menu away.
foreach(line "Project &Explorer Window +checked +enabled +/CMD=4109\n"
             "Datasheet &Window +- +[a-z]+ +/CMD=4010\n"
             "&Edit Tag Number\\.\\.\\. +- +greyed +/CMD=4011\n"
             "&Edit Datasheet +- +greyed +/CMD=4015\n"
             "Solution ended; project open: false; menu shown: false\n")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the session did not print a line matching ${line}:\n${output}")
  endif()
endforeach()

# The Project Explorer's trees, printed after the project was opened again:
# the project with its two saved drawings and "Not In Project", and each
# category of the default project with its datasheet: "Equipment" now in
# "Rotating Equipment" with its components (the migrated pump and the
# dropped diaphragm pump among them), the category it left holding only the
# new datasheet "Pumps", and "Valves" holding the wizard's new datasheet
# "Control Valves", which came into the project in "Uncategorized". A
# component whose required fields hold values shows complete (image 8); the
# migrated pump and the diaphragm pump, made after the required fields
# "Impeller Diameter" and "Seal Type" were added without defaults, lack
# values there and show incomplete (image 7).
string(FIND "${output}" "== Project opened again" reopened)
string(SUBSTRING "${output}" ${reopened} -1 reopenedOutput)
set(trees "Explorer tree:\n  \\[-\\] \"Demo Plant\" image 1\n    \"Unit 100\" image 3\n    \"Unit 200\" image 3 selected\n  \"Not In Project\" image 2\nExplorer tree:\n")
string(APPEND trees "  \\[\\+\\] \"Equipment\" image 5\n    \"Pumps\" image 6\n")
string(APPEND trees "  \\[\\+\\] \"Instruments\" image 5\n    \"Instruments\" image 6\n"
                    "  \\[\\+\\] \"Pipelines\" image 5\n    \\[\\+\\] \"Pipelines\" image 6\n      \"50-P0001-A1\" image 8\n"
                    "      \"50-P0002-A1\" image 8\n")
string(APPEND trees "  \\[\\+\\] \"Rotating Equipment\" image 5\n    \\[\\+\\] \"Equipment\" image 6\n"
                    "      \"100-P001\" image 8\n      \"100-P002\" image 7\n      \"100-P003\" image 7\n"
                    "      \"100-T001\" image 8\n      \"100-T002\" image 8\n"
                    "      \"V-101\" image 8\n  \"Uncategorized\" image 5\n"
                    "  \\[\\+\\] \"Valves\" image 5\n    \\[\\+\\] \"Valves\" image 6\n      \"100-GL-002\" image 8\n"
                    "      \"100-GV-001\" image 8\n    \"Control Valves\" image 6\n")
if(NOT reopenedOutput MATCHES "${trees}")
  message(FATAL_ERROR "the explorer's trees after the project was opened again are not as expected:\n${output}")
endif()

# The shapes dropped on "Unit 100" became components with their tags and
# category layers; the tank moved and the deleted instrument is gone, and the
# drawing opened again lists the same.
# The vessel shows the tag typed over its own in Edit Tag Number.
set(drawn "  100-T001    Equipment    on CAT_Rotating Equipment\n  100-GV-001  Valves       on CAT_Valves\n")
foreach(title "four shapes dropped" "the tank moved, the instrument deleted" "Unit 100 opened again")
  if(title STREQUAL "Unit 100 opened again")
    set(expected "Drawn \\(${title}\\):\n  V-101       Equipment    on CAT_Rotating Equipment\n${drawn}")
  else()
    set(expected "Drawn \\(${title}\\):\n  100-V001    Equipment    on CAT_Rotating Equipment\n${drawn}")
  endif()
  if(title STREQUAL "four shapes dropped")
    string(APPEND expected "  PI-100      Instruments  on CAT_Instruments\n")
  endif()
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "the session does not list the drawn shapes \"${title}\" as expected:\n${output}")
  endif()
endforeach()

set(project "${WORK}/out/Demo Plant")
# The dialogs library was registered with its type library.
e2e_expect_file_contains(${WORK}/home/registry.txt
  "[HKEY_CLASSES_ROOT\\TypeLib\\{BF9D3A80-3FA8-11D3-A288-0060089651A8}\\1.0]\n@=\"TavloKS6Dialogs\"")
# ... with the public class that carries the Set Tab Order dialog's lists.
e2e_expect_file_contains(${WORK}/home/registry.txt
  "[HKEY_CLASSES_ROOT\\CLSID\\{DBF78EE8-1293-11D3-B2DC-00C04F621FA9}\\ProgID]\n@=\"TavloKS6Dialogs.CTabOrder\"")
# The menu's 4006 opened the project's information form for customizing.
# The drawing based on "Title Block" shows the project's information, the
# client typed in Edit Project Information among it.
if(NOT output MATCHES "Title block: Unit 200.kxd: [^\n]*Client = Northwind Chemicals;[^\n]*Revision = A\n")
  message(FATAL_ERROR "the title block of Unit 200 does not show the project's information:\n${output}")
endif()
string(FIND "${output}" "Customizing: Project Information.kxt" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the project information form was not opened:\n${output}")
endif()
e2e_expect_exists("${project}/Demo Plant.kxd" "${project}/Demo Plant.mdb" "${project}/Unit 100.kxd"
                  "${project}/Unit 200.kxd" "${project}/Datasheets/Equipment.kxt"
                  "${project}/Lists/Line List.kxt" "${project}/Sheet Formats/Title Block.kxt"
                  "${project}/Project Information.kxt")
set(db "${project}/Demo Plant.mdb")
# Each component drawn on "Unit 100" has its record on page 1 with the tag its
# shape shows; the deleted instrument has none.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(Tag || '@' || _DocumentName || ':' || _PageName, ';') FROM (SELECT Tag, _DocumentName, _PageName FROM Equipment UNION ALL SELECT Tag, _DocumentName, _PageName FROM Valves UNION ALL SELECT Tag, _DocumentName, _PageName FROM Pipelines ORDER BY 1)"
  "100-GL-002@Unit 100.kxd:1;100-GV-001@Unit 100.kxd:1;100-P001@Unit 100.kxd:1;100-P002@Unit 100.kxd:1;100-P003@Unit 100.kxd:1;100-T001@Unit 100.kxd:1;100-T002@Unit 100.kxd:1;50-P0001-A1@Unit 100.kxd:1;50-P0002-A1@Unit 100.kxd:1;V-101@Unit 100.kxd:1")
# Each component's status in its record is the one its picture shows.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(Tag || ':' || _ComponentStatus, ';') FROM (SELECT Tag, _ComponentStatus FROM Equipment UNION ALL SELECT Tag, _ComponentStatus FROM Valves UNION ALL SELECT Tag, _ComponentStatus FROM Pipelines ORDER BY 1)"
  "100-GL-002:1;100-GV-001:1;100-P001:1;100-P002:0;100-P003:0;100-T001:1;100-T002:1;50-P0001-A1:1;50-P0002-A1:1;V-101:1")
# Edit Tag Number, picked in the menu with the vessel selected, stored the
# typed tag as an override.
string(FIND "${output}" "Tag overridden: the vessel shows V-101" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the vessel does not show the tag typed in Edit Tag Number:\n${output}")
endif()
e2e_expect_query(${SQLITE3} ${db}
  "SELECT Tag || '|' || _MultiLineTag || '|' || _TagOverride FROM Equipment WHERE Tag = 'V-101'" "V-101|V-101|-1")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM Instruments" "0")
# Both drawings are registered as saved project drawings, beside the form documents.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FullName || ':' || DocSavedStatus, ';') FROM (SELECT * FROM KSProjectFiles WHERE DocType = 1 ORDER BY BareName)"
  "Unit 100.kxd:-1;Unit 200.kxd:-1")
# (with the list form "Pump List" of New List and the form of the wizard's
# datasheet "Control Valves")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM KSProjectFiles WHERE DocType IN (2, 3, 4, 6)" "12")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(DatasheetName, ',') FROM (SELECT DatasheetName FROM DSInfo ORDER BY 1)"
  "Control Valves,Equipment,Instruments,Pipelines,Pumps,Valves")
# "Unit 200" was made with the menu's New Project Document > Drawing (the
# New Form dialog), and "Pumps" with its Datasheet item: its form saved in
# the project's datasheets and registered there as a datasheet, its
# definition in "Equipment" with the tag field and the two fields the
# Datasheet Builder added; the report of the project opened again lists it.
string(FIND "${output}" "Saved:       Unit 100.kxd, Unit 200.kxd" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the second drawing was not made from the menu:\n${output}")
endif()
e2e_expect_exists("${project}/Datasheets/Pumps.kxt")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FullName || ':' || DocType, ';') FROM KSProjectFiles WHERE BareName = 'Pumps'"
  "Datasheets/Pumps.kxt:2")
e2e_expect_query(${SQLITE3} ${db} "SELECT Category FROM DSInfo WHERE DatasheetName = 'Pumps'" "Equipment")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FieldName, ',') FROM (SELECT FieldName FROM DSFieldInfo WHERE DatasheetName = 'Pumps' ORDER BY 1)"
  "Flow Rate,Head,Tag")
if(NOT output MATCHES "New datasheet: Pumps.kxt in Equipment; fields: Flow Rate, Head, Tag\n"
   OR NOT reopenedOutput MATCHES "Category Equipment: +Pumps\n")
  message(FATAL_ERROR "the datasheet Pumps was not made from the menu:\n${output}")
endif()
# New List, from the menu: "Pump List" saved in the project's "Lists" and
# registered as a list (kind 3), its headings printed in page order and
# their texts in the saved form.
e2e_expect_exists("${project}/Lists/Pump List.kxt")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(FullName || ':' || DocType, ';') FROM KSProjectFiles WHERE BareName = 'Pump List'"
  "Lists/Pump List.kxt:3")
e2e_expect_output("${output}" "New list: Pump List.kxt page Page-1 headings: Tag [|] Capacity [(]m3/h[)] [|] Description [|] Design Pressure [(]bar[)]\n" "the list form Pump List was not made from the menu")
foreach(text "Description" "Capacity" "Design Pressure" "(bar)")
  e2e_expect_file_contains("${project}/Lists/Pump List.kxt" "${text}")
endforeach()
# Generate List, from the menu: the "Equipment List" of the whole project
# written into the drawing "Equipment List.kxd" in the project folder; its
# first page, exported, holds the tag of every equipment component the
# database lists, but for the diaphragm pump dropped after the list was made.
e2e_expect_exists("${project}/Equipment List.kxd")
e2e_expect_output("${output}" "Generate List message: The list has been created[.]\n" "Generate List did not report the list made")
e2e_expect_exists("${WORK}/out/Equipment List.svg")
file(READ "${WORK}/out/Equipment List.svg" listPicture)
string(REGEX MATCH "Dropped:     Diaphragm Pump, tag ([^\n]+)\n" dropped "${output}")
if(NOT dropped)
  message(FATAL_ERROR "the demo did not drop the diaphragm pump:\n${output}")
endif()
set(droppedTag "${CMAKE_MATCH_1}")
execute_process(COMMAND ${SQLITE3} -bail "${db}" "SELECT Tag FROM Equipment WHERE Tag <> '${droppedTag}' ORDER BY Tag"
                RESULT_VARIABLE rc OUTPUT_VARIABLE equipmentTags)
string(REGEX MATCHALL "[^\n]+" equipmentTags "${equipmentTags}")
list(LENGTH equipmentTags equipmentCount)
if(NOT rc EQUAL 0 OR equipmentCount EQUAL 0)
  message(FATAL_ERROR "the database lists no equipment (${rc})")
endif()
foreach(tag ${equipmentTags})
  string(FIND "${listPicture}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Equipment List.svg does not show the equipment ${tag}")
  endif()
endforeach()
# The same list into a text file, equal to the one kept beside this script
# (written anew with KESMAR_UPDATE_GOLDEN=1 as the drawing's report), and
# into a workbook, read back with openpyxl: the title in A1, "Tag" and the
# column fields in row 3, one equipment component a row from row 5 in tag
# order.
set(textGolden "${CMAKE_CURRENT_LIST_DIR}/DemoEquipmentList.txt")
e2e_expect_exists("${project}/Equipment List.txt")
if(NOT "$ENV{KESMAR_UPDATE_GOLDEN}" STREQUAL "")
  file(COPY_FILE "${project}/Equipment List.txt" "${textGolden}")
endif()
file(READ "${project}/Equipment List.txt" textList)
file(READ "${textGolden}" expectedTextList)
if(NOT textList STREQUAL expectedTextList)
  message(FATAL_ERROR "Equipment List.txt differs from ${textGolden}:\n${textList}")
endif()
e2e_expect_exists("${project}/Equipment List.xlsx")
execute_process(COMMAND ${PYTHON3} -c "import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).active
print(s['A1'].value)
print(';'.join(str(c.value) for c in s[3] if c.value is not None))
print(';'.join(str(s.cell(r, 1).value) for r in range(5, s.max_row + 1)))" "${project}/Equipment List.xlsx"
  RESULT_VARIABLE rc OUTPUT_VARIABLE book ERROR_VARIABLE err)
string(JOIN ";" tagOrder ${equipmentTags})
if(NOT rc EQUAL 0 OR NOT book STREQUAL
   "Filename:  Unit 100.kxd\nTag;Equipment Type;Description;Design Pressure;Design Temperature;Capacity\n${tagOrder}\n")
  message(FATAL_ERROR "Equipment List.xlsx reads back wrong (${rc}):\n${book}${err}")
endif()
# Categorize Datasheets, from the menu, put "Equipment" into the category it
# made, and the report of the project opened again shows it; Remove Document
# took the list form "Valve List" out of the project with its file.
if(NOT output MATCHES "Categorized: Equipment in Rotating Equipment\n"
   OR NOT output MATCHES "Category Rotating Equipment: Equipment\n")
  message(FATAL_ERROR "the datasheet was not categorized:\n${output}")
endif()
e2e_expect_query(${SQLITE3} ${db} "SELECT Category FROM DSInfo WHERE DatasheetName = 'Equipment'"
  "Rotating Equipment")
e2e_expect_missing("${project}/Lists/Valve List.kxt")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM KSProjectFiles WHERE FullName = 'Lists/Valve List.kxt'" "0")
# The Datasheet Window: 10 bar typed into the first equipment's cell and
# pasted into the second's are stored in kPa, the grid printed both times,
# and its place kept in the registry store when it was hidden.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(\"Design Pressure\", ',') FROM (SELECT \"Design Pressure\" FROM Equipment WHERE \"Design Pressure\" <> '' ORDER BY 1)" "1000,1000")
foreach(line "Datasheet Window \\(as shown\\):\n  Tag +100-T002 \\| 100-P001\n"
             "Design Pressure +bar +10.0 \\| 10.0\n"
             "Datasheet Window shown: false\n")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the session did not print a line matching ${line}:\n${output}")
  endif()
endforeach()
e2e_expect_file_contains(${WORK}/home/registry.txt "\"DatasheetWindow\"=\"")
# The field shape dropped on the Equipment form: the Datasheet Builder
# stored the field with its unit and the shape's number, added its column,
# and the saved form names it; the report of the project opened again lists it.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT UnitType || ',' || StoredUnit || ',' || DisplayUnit || ',' || (ShapeID <> -1) FROM DSFieldInfo WHERE DatasheetName = 'Equipment' AND FieldName = 'Impeller Diameter'"
  "Length,mm,mm,1")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT count(*) FROM pragma_table_info('Equipment') WHERE name = 'Impeller Diameter'" "1")
e2e_expect_file_contains("${project}/Datasheets/Equipment.kxt" "Impeller Diameter")
if(NOT reopenedOutput MATCHES "Equipment fields \\([0-9]+\\): [^\n]*Impeller Diameter")
  message(FATAL_ERROR "the report does not name the new field:\n${output}")
endif()
# System of Units, from the menu, added "kgf/cm2" to "Pressure" through its
# new-unit row; opened again it listed it. Set Tab Order, from the field
# shape's menu on the Equipment form opened with Customize Datasheet (the
# field-shape stencil docked beside it), put "Design Pressure" first.
e2e_expect_output("${output}" "Customizing: Equipment\\.kxt, docked: Datasheet\\.kxs\n" "the Equipment form was not opened with Customize Datasheet")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT UnitName || ' ' || Multiplier || ' ' || Offset FROM DSUnits WHERE UnitType = 'Pressure' AND UnitName = 'kgf/cm2'"
  "kgf/cm2 0.0101972 0.0")
e2e_expect_output("${output}" "Pressure unit: kgf/cm2 +0.0101972 +0\n" "the System of Units dialog did not list the new unit")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT TabNumber || ',' || TabStop FROM DSFieldInfo WHERE DatasheetName = 'Equipment' AND FieldName = 'Design Pressure'"
  "1,-1")
e2e_expect_output("${output}" "Tab order: +Design Pressure, [^\n]+\nSet Tab Order shown: false\n" "the tab order was not set from the field shape's menu")
# The previous version's pump and process line dropped from its stencil:
# the first drop showed the "Migrating Shape" notice, which the session
# printed and answered with its box ticked, so the second drop showed none;
# both were migrated to this version's shape data and became components
# with their records on page 1.
e2e_expect_exists("${PREVIOUS_VERSION}/Previous Symbols.kxs")
foreach(line "Notice:      Migrating Shape\n  You have dropped a shape from a previous version of Tavlo\\.\n"
             "  To run the wizard, go to the Kesmar menu and select Shape Conversion Wizard\\.\nNotice after the second drop: none\n"
             "Migrated:    Old Pump: +version 6, process, datasheet Equipment, tag 100-P002\n"
             "Migrated:    Old Process Line: +version 6, process, datasheet Pipelines, tag 50-P0002-A1\n")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the session did not print a line matching ${line}:\n${output}")
  endif()
endforeach()
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(Tag || '@' || _DocumentName || ':' || _PageName, ';') FROM (SELECT Tag, _DocumentName, _PageName FROM Equipment WHERE Tag = '100-P002' UNION ALL SELECT Tag, _DocumentName, _PageName FROM Pipelines WHERE Tag = '50-P0002-A1')"
  "100-P002@Unit 100.kxd:1;50-P0002-A1@Unit 100.kxd:1")
# A database that was closed properly keeps no snapshot tables.
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
# The project drawing carries the solution that opens it again.
e2e_expect_file_contains("${project}/Demo Plant.kxd" "/LOAD=OPEN")
# The user options the solution keeps in the registry store.
e2e_expect_file_contains(${WORK}/home/registry.txt
  "[HKEY_CURRENT_USER\\Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options]")
e2e_expect_file_contains(${WORK}/home/registry.txt "\"DoubleClick Action\"=\"0\"")

# The P&ID drawn between the vessel and the tank: the report of what its
# shapes store (tags, layers, associations, the valve's pin), as drawn, after
# the vessel moved and the instrument was deleted, and after the project was
# opened again, is the one kept beside this script. After an intended change
# of the drawing or its report, write the file anew with
#   KESMAR_UPDATE_GOLDEN=1 ctest --test-dir build/asan -R e2e_demo_session
set(golden "${CMAKE_CURRENT_LIST_DIR}/DemoDrawing.txt")
string(REGEX MATCHALL "P&ID of [^\n]*\n(  [^\n]*\n)*" blocks "${output}")
string(JOIN "" drawing ${blocks})
if(NOT "$ENV{KESMAR_UPDATE_GOLDEN}" STREQUAL "")
  file(WRITE "${golden}" "${drawing}")
  message(STATUS "wrote ${golden}")
endif()
file(READ "${golden}" expected)
if(NOT drawing STREQUAL expected)
  message(FATAL_ERROR "the P&ID report differs from ${golden} (after an intended change: "
                      "KESMAR_UPDATE_GOLDEN=1 ctest --test-dir build/asan -R e2e_demo_session):\n"
                      "${drawing}\nexpected:\n${expected}")
endif()
string(FIND "${drawing}" "{" guid)
if(NOT guid EQUAL -1)
  message(FATAL_ERROR "the P&ID report shows a GUID:\n${drawing}")
endif()

# Each process component the report lists on "Unit 100" opened again (those
# on a category layer) has its record on page 1 of that drawing, under the
# tag its shape shows; the deleted instrument has none (above).
string(FIND "${drawing}" "P&ID of Unit 100.kxd (opened again):" at)
string(SUBSTRING "${drawing}" ${at} -1 reopenedDrawing)
string(REGEX MATCHALL "\n  [^ ]+ +[A-Za-z]+ +on CAT_" components "${reopenedDrawing}")
list(LENGTH components count)
if(count LESS 7)
  message(FATAL_ERROR "the report lists ${count} process components on Unit 100:\n${reopenedDrawing}")
endif()
foreach(component ${components})
  string(REGEX REPLACE "\n  ([^ ]+) +([A-Za-z]+) .*" "\\1;\\2" pair "${component}")
  list(GET pair 0 tag)
  list(GET pair 1 datasheet)
  e2e_expect_query(${SQLITE3} ${db}
    "SELECT _PageName FROM \"${datasheet}\" WHERE Tag = '${tag}' AND _DocumentName = 'Unit 100.kxd'" "1")
endforeach()

# The page exported into the output folder, drawn by a real renderer: every
# tag is drawn whole, its hyphens too (the picture changes when a tag's
# hyphens are taken out).
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install Debian's librsvg2-bin (./run setup does)")
endif()
set(svg "${WORK}/out/Unit 100.svg")
e2e_expect_exists("${svg}")
file(READ "${svg}" picture)
string(FIND "${picture}" ">100-GL-002<" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the exported page shows no tag 100-GL-002:\n${picture}")
endif()
string(REPLACE ">100-GL-002<" ">100 GL 002<" withoutHyphens "${picture}")
file(WRITE "${WORK}/without-hyphens.svg" "${withoutHyphens}")
function(e2e_render svg png hash)
  execute_process(COMMAND ${RSVG_CONVERT} -d 96 -p 96 -o "${png}" "${svg}" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "rsvg-convert could not draw ${svg} (${rc}): ${err}")
  endif()
  file(SHA256 "${png}" drawn)
  set(${hash} ${drawn} PARENT_SCOPE)
endfunction()
e2e_render("${svg}" "${WORK}/page.png" drawn_page)
e2e_render("${WORK}/without-hyphens.svg" "${WORK}/without-hyphens.png" drawn_without)
if(drawn_page STREQUAL drawn_without)
  message(FATAL_ERROR "the hyphens of the tag 100-GL-002 are not drawn in ${svg}")
endif()
# The Shape Conversion Wizard from the menu with nothing selected: its start
# page's texts and the source page's options, the selected-shapes option
# greyed; the types page of the open stencil "Kesmar Valves.kxs", each
# master with the type and datasheet of its shape data string; the source
# stencil left open and unchanged by the completed run; its place kept under
# the workspace key of the registry store.
foreach(line "Wizard start:  Label lblBenefit1 caption=\"Import symbols from a CAD program such as Autodesk AutoCAD\"\n"
             "Wizard start:  Label lblBenefit2 caption=\"Convert existing Tavlo stencils and shapes to Kesmar shapes\"\n"
             "Wizard source: OptionButton optSource\\(0\\) caption=\"&CAD symbols from one or more files\" chosen\n"
             "Wizard source: OptionButton optSource\\(1\\) caption=\"Shapes in a &Tavlo stencil\"\n"
             "Wizard source: OptionButton optSource\\(2\\) caption=\"Shapes currently &selected on a page\" disabled\n"
             "Wizard types:  Shape Name             Shape Type   Datasheet\n"
             "Wizard types:  Gate Valve             Valve        Valves\n"
             "Wizard types:  Globe Valve            Valve        Valves\n"
             "Wizard types:  Check Valve            Valve        Valves\n"
             "Wizard types:  Control Valve          Valve        Valves\n"
             "Wizard left its source open: true, unchanged: true\n")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the session did not print a line matching ${line}:\n${output}")
  endif()
endforeach()
file(READ ${WORK}/home/registry.txt registry)
foreach(key SCWBottom SCWRight)
  if(NOT registry MATCHES "\\[HKEY_CURRENT_USER\\\\Software\\\\Tavlo\\\\Solution\\\\Kesmar 6.0\\\\Workspace\\]\n(\"[^\n]*\n)*\"${key}\"=\"[0-9.]+\"\n")
    message(FATAL_ERROR "the registry store holds no ${key} under the workspace key:\n${registry}")
  endif()
endforeach()
# The pump's datasheet, opened from the menu's "&Edit Datasheet": the
# description typed into its field through the Datasheet Navigator was stored
# when the record bar moved to the next equipment, whose values were printed,
# and closing the window left no run-mode document registered.
foreach(line "Datasheet document \\([^)]+\\):\n  Tag +100-P001\n"
             "Datasheet document \\(after the record bar's next button\\):\n  Tag +100-T001\n"
             "Datasheet closed; run-mode documents left: 0\n")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the session did not print a line matching ${line}:\n${output}")
  endif()
endforeach()
e2e_expect_query(${SQLITE3} ${db} "SELECT Description FROM Equipment WHERE Tag = '100-P001'"
  "Feed pump of the vessel")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM KSProjectFiles WHERE DocType = 5" "0")

# The wizard's run on "Kesmar Valves.kxs" completed: "Control Valve" given
# the new datasheet "Control Valves" and its valve type a new field there, a
# drop-down of the property's items without their quote marks; the new
# datasheet put into "Valves" when the engine asked; the masters saved as
# "Demo Valves.kxs" in the project folder, each with the type and datasheet
# of its shape data string.
e2e_expect_exists("${project}/Demo Valves.kxs")
e2e_expect_query(${SQLITE3} ${db} "SELECT Category FROM DSInfo WHERE DatasheetName = 'Control Valves'" "Valves")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT ControlType || '|' || ControlList FROM DSFieldInfo WHERE DatasheetName = 'Control Valves' AND FieldName = 'Valve Type'"
  "101|GV;GL;BV;BF;CV;XV")
foreach(line "Wizard chosen: Control Valve +Valve +Control Valves\n"
             "Wizard fields: Control Valve +Control Valves: ValveType -> Valve Type, Size -> none\n"
             "Wizard asks:  Assign New Datasheets to Categories\nWizard message: Shape conversion finished\\.\n"
             "Converted stencil: Demo Valves\\.kxs, 4 masters, in the project folder: true\n"
             "  Gate Valve: +process, datasheet Valves; Size -> Size\n"
             "  Control Valve: +process, datasheet Control Valves; ValveType -> Valve Type\n"
             "Datasheet Control Valves in Valves; fields: Tag, Valve Type\n")
  e2e_expect_output("${output}" "${line}" "the wizard's run on the stencil did not report ${line}")
endforeach()
# The second run on the CAD symbol library the demo wrote: the valve given
# "Valves" over the type's proposal, the attributes matched to the fields of
# their names and "Seal_Type" given the new Equipment field "Seal Type"; the
# masters saved as "Plant Symbols.kxs" in the project folder.
e2e_expect_exists("${WORK}/out/Plant Symbols.dxf" "${project}/Plant Symbols.kxs")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT ControlType || '|' || Label FROM DSFieldInfo WHERE DatasheetName = 'Equipment' AND FieldName = 'Seal Type'"
  "100|Seal Type")
foreach(line "Wizard proposed: Valve for Ball Valve\nWizard chosen: [^\n]*\nWizard chosen: Diaphragm Pump +Equipment +Equipment\n"
             "Wizard chosen: Ball Valve +Valve +Valves\n"
             "Wizard fields: Diaphragm Pump +Equipment: Capacity -> Capacity, Seal_Type -> Seal Type\n"
             "Wizard fields: Ball Valve +Valves: Size -> Size\n"
             "Converted stencil: Plant Symbols\\.kxs, 2 masters, in the project folder: true\n"
             "  Diaphragm Pump: +process, datasheet Equipment; Capacity -> Capacity, Seal_Type -> Seal Type\n"
             "  Ball Valve: +process, datasheet Valves; Size -> Size\n"
             "Equipment fields \\(11\\): [^\n]*, Seal Type, Tag\n")
  e2e_expect_output("${output}" "${line}" "the wizard's run on the CAD symbols did not report ${line}")
endforeach()
# Its diaphragm pump, dropped on "Unit 100" from the stencil opened again,
# is a component: its record on page 1 under the tag its shape shows, in a
# table that has the new field's column; the drawing opened again shows the
# P&ID as it was after the drop.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT _PageName FROM Equipment WHERE Tag = '${droppedTag}' AND _DocumentName = 'Unit 100.kxd'" "1")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM pragma_table_info('Equipment') WHERE name = 'Seal Type'" "1")
string(REGEX MATCH "P&ID of Unit 100\\.kxd \\(the diaphragm pump dropped\\):\n((  [^\n]*\n)*)" afterDrop "${drawing}")
set(afterDrop "${CMAKE_MATCH_1}")
string(REGEX MATCH "P&ID of Unit 100\\.kxd \\(opened again\\):\n((  [^\n]*\n)*)" opened "${drawing}")
if(afterDrop STREQUAL "" OR NOT afterDrop STREQUAL CMAKE_MATCH_1)
  message(FATAL_ERROR "the P&ID opened again differs from the one after the drop:\n${drawing}")
endif()

# Every drawing, stencil and template the demo leaves, and those the build
# put in the install folder, is well-formed XML to a reader that is not the
# host's (Python's): the control characters of shape data strings included.
file(GLOB_RECURSE documents "${WORK}/out/*.kxd" "${WORK}/out/*.kxs" "${WORK}/out/*.kxt"
     "${INSTALL}Solutions/Kesmar/*.kxd" "${INSTALL}Solutions/Kesmar/*.kxs" "${INSTALL}Solutions/Kesmar/*.kxt")
foreach(kind kxd kxs kxt)
  if(NOT documents MATCHES "\\.${kind}(;|$)")
    message(FATAL_ERROR "no .${kind} file was found to read:\n${documents}")
  endif()
endforeach()
execute_process(COMMAND ${PYTHON3} -c [=[
import sys, xml.etree.ElementTree as tree
bad = []
for path in sys.argv[1:]:
    try:
        tree.parse(path)
    except tree.ParseError as error:
        bad.append(path + ": " + str(error))
print("\n".join(bad))
sys.exit(1 if bad else 0)
]=] ${documents} RESULT_VARIABLE rc OUTPUT_VARIABLE complaints ERROR_VARIABLE complaints)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "documents an XML reader refuses:\n${complaints}")
endif()
