# One project opened from two hosts: the second is refused with the
# database's message while the first has it open, and the drawing the first
# has open opens read-only in the second, whose save of it is refused; a
# third host opens alone a drawing of the held project that the first does
# not show: read-only, the first named, no save into the project's folder,
# the first's vessels kept in the file; the first carries on and saves what
# it wrote before.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
e2e_run_host(output ${TAVLO} ${SCRIPT} first ${WORK}/out ${TAVLO})
set(project "${WORK}/out/Shared")
set(db "${WORK}/out/Shared/Shared.mdb")
# The second host is refused; the drawing the first host has open is
# read-only there, told who holds it (the project, which holds the project
# file too), and its save refused.
e2e_expect_said("${output}" "the second host did not say"
                "second host: Database file is locked or Read-only." "${db}"
                "is open in another session (" "It opens read-only"
                "second host: save refused:" "it was not saved. Save it into another folder"
                "first host: saved, messages 0")
# What the first host wrote and saved is there; the database was closed properly.
e2e_expect_query(${SQLITE3} ${db} "SELECT _RecordID || ' ' || _DocumentName FROM Equipment WHERE _DocumentName <> 'Unit 200.kxd'" "{E-100} Unit 100.kxd")
e2e_expect_query(${SQLITE3} ${db} "SELECT group_concat(FullName, ';') FROM (SELECT FullName FROM KSProjectFiles WHERE DocType = 1 ORDER BY 1)" "Unit 100.kxd;Unit 200.kxd")
e2e_expect_query(${SQLITE3} ${db} "SELECT count(*) FROM sqlite_master WHERE name LIKE '\\_Saved%' ESCAPE '\\'" "0")
e2e_expect_missing("${db}-lock")

# The drawing of the held project opened alone: read-only, the first host
# named as its database's lock file names it, both saves refused.
string(REGEX MATCH "first host: holder ([^\n]+)" holderLine "${output}")
set(holder "${CMAKE_MATCH_1}")
if(NOT holder MATCHES ", process [0-9]+$")
  message(FATAL_ERROR "the project's lock file names no holder:\n${output}")
endif()
e2e_expect_said("${output}" "the host that opened Unit 200 alone did not say"
  "alone host: The drawing \"${project}/Unit 200.kxd\" is in the folder of the project \"${db}\", which is open in another session (${holder}). It opens read-only"
  "alone host: save refused:" "alone host: save as refused:"
  "\"${project}/Unit 200 copy.kxd\" is in the folder of the project"
  "(${holder}); it was not saved. Save it into another folder to keep your changes.")
e2e_expect_missing("${project}/Unit 200 copy.kxd")
# The first host's three vessels are in the file as an XML reader reads it,
# each with its record, and the first host opened the drawing writable again.
string(REGEX MATCH "first host: Unit 200 vessels ([^\n]+)" vesselLine "${output}")
set(vessels "${CMAKE_MATCH_1}")
execute_process(COMMAND ${PYTHON3} -c [=[
import sys, xml.etree.ElementTree as tree
pages = tree.parse(sys.argv[1]).getroot().find('pages')
guids = sorted(s.get('guid') for s in pages[0].findall('shape') if s.get('master') == 'Vessel')
print(' '.join(guids))
]=] "${project}/Unit 200.kxd" RESULT_VARIABLE rc OUTPUT_VARIABLE inFile ERROR_VARIABLE err)
string(STRIP "${inFile}" inFile)
string(REGEX MATCHALL "{[^}]+}" dropped "${vessels}")
list(LENGTH dropped droppedCount)
if(NOT rc EQUAL 0 OR NOT droppedCount EQUAL 3 OR NOT inFile STREQUAL "${vessels}")
  message(FATAL_ERROR "Unit 200.kxd holds the vessels '${inFile}' ${err}, the first host saved '${vessels}'")
endif()
e2e_expect_query(${SQLITE3} ${db}
  "SELECT group_concat(_RecordID, ' ') FROM (SELECT _RecordID FROM Equipment WHERE _DocumentName = 'Unit 200.kxd' ORDER BY 1)"
  "${vessels}")
e2e_expect_said("${output}" "the first host did not say"
                "first host: Unit 200 again, read-only false, vessels ${vessels}")
