# The main job in a folder of its own: a new project from the start
# template, its project information form opened from the menu, two drawings
# saved into it (the second, and the datasheet "Pumps", made from the menu), a
# datasheet categorized and a list form removed from the
# menu, the P&ID stencils docked beside the first, components dropped on it,
# one moved and one deleted, a tag overridden in Edit Tag Number, two
# equipment shapes edited in the Datasheet Window, the Shape Conversion
# Wizard up to the types page of a stencil, the solution ended from its
# menu and the project opened again with the first drawing. Checks what it
# reports and what it leaves on disk.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
e2e_run_host(output ${TAVLO} ${DEMO} ${WORK}/out)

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
# "Rotating Equipment" with the two equipment components, the category it
# left holding only the new datasheet "Pumps".
string(FIND "${output}" "== Project opened again" reopened)
string(SUBSTRING "${output}" ${reopened} -1 reopenedOutput)
set(trees "Explorer tree:\n  \\[-\\] \"Demo Plant\" image 1\n    \"Unit 100\" image 3\n    \"Unit 200\" image 3 selected\n  \"Not In Project\" image 2\nExplorer tree:\n")
string(APPEND trees "  \\[\\+\\] \"Equipment\" image 5\n    \"Pumps\" image 6\n")
foreach(category Instruments Pipelines)
  string(APPEND trees "  \\[\\+\\] \"${category}\" image 5\n    \"${category}\" image 6\n")
endforeach()
string(APPEND trees "  \\[\\+\\] \"Rotating Equipment\" image 5\n    \\[\\+\\] \"Equipment\" image 6\n"
                    "      \"100-P004\" image 7\n      \"100-T001\" image 8\n      \"100-T002\" image 8\n"
                    "      \"V-101\" image 8\n"
                    "  \\[\\+\\] \"Valves\" image 5\n    \\[\\+\\] \"Valves\" image 6\n      \"100-GV-001\" image 7\n")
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
# Each component drawn on "Unit 100" has its record on page 1 with the tag its
# shape shows; the deleted instrument has none.
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(Tag || '@' || _DocumentName || ':' || _PageName, ';') FROM (SELECT Tag, _DocumentName, _PageName FROM Equipment UNION ALL SELECT Tag, _DocumentName, _PageName FROM Valves ORDER BY 1)"
  "100-GV-001@Unit 100.kxd:1;100-P004@Unit 100.kxd:1;100-T001@Unit 100.kxd:1;100-T002@Unit 100.kxd:1;V-101@Unit 100.kxd:1")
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
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM KSProjectFiles WHERE DocType IN (2, 3, 4, 6)" "10")
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(DatasheetName, ',') FROM (SELECT DatasheetName FROM DSInfo ORDER BY 1)"
  "Equipment,Instruments,Pipelines,Pumps,Valves")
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
foreach(line "Datasheet Window \\(as shown\\):\n  Tag +100-T002 \\| 100-P004\n"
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
# A database that was closed properly keeps no snapshot tables.
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
# The project drawing carries the solution that opens it again.
e2e_expect_file_contains("${project}/Demo Plant.kxd" "/LOAD=OPEN")
# The user options the solution keeps in the registry store.
e2e_expect_file_contains(${WORK}/home/registry.txt
  "[HKEY_CURRENT_USER\\Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options]")
e2e_expect_file_contains(${WORK}/home/registry.txt "\"DoubleClick Action\"=\"0\"")
# The Shape Conversion Wizard from the menu with nothing selected: its start
# page's texts and the source page's options, the selected-shapes option
# greyed; the types page of the open stencil "Kesmar Valves.kxs", each
# master with the type and datasheet of its shape data string, the stencil
# left open and unchanged by the Cancel there; its place kept under the
# workspace key of the registry store.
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
             "Wizard left the stencil open: true, unchanged: true\n")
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
