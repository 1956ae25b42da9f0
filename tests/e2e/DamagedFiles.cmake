# Damaged and foreign files on the user's road: lists into workbooks that
# cannot be read, a category with a blank name, copies pasted after a column
# of their table was renamed, and a project whose
# database is damaged, empty or another program's. Each is told in the
# system's words, nothing says it went well, and no damaged file is written.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
file(REMOVE_RECURSE ${WORK}/out)
file(MAKE_DIRECTORY ${WORK}/out)
set(project ${WORK}/out/Plant)
set(db ${project}/Plant.mdb)
e2e_run_host(output ${TAVLO} ${SCRIPT} make ${WORK}/out ${SQLITE3})
foreach(case "not a zip" "empty" "truncated")
  e2e_expect_output("${output}" "list ${case}: [^\n]*The file '[^\n]*Equipment List.xlsx' is not a workbook[^\n|]*\n"
                    "the list into a workbook that cannot be read (${case})")
  if(output MATCHES "list ${case}:[^\n]*created")
    message(FATAL_ERROR "the list into an unreadable workbook (${case}) was reported as created:\n${output}")
  endif()
endforeach()
e2e_expect_output("${output}" "list not a zip left: 19 bytes\n.*list empty left: 0 bytes\n"
                  "the unreadable workbooks left as they were")
e2e_expect_output("${output}" "blank category: Unable to update category of datasheet\\. [^\n]*The category name is empty or holds only blanks\\."
                  "the blank category")

# The pasted copies whose records cannot be written: one message.
e2e_expect_output("${output}" "pasted: Unable to add record to database datasheet\\. +Equipment[^\n]*no column named Area\n"
                  "the pasted copies")
if(output MATCHES "pasted: [^\n]*\|\|")
  message(FATAL_ERROR "the pasted copies were told more than once:\n${output}")
endif()

function(expect_open label pattern)
  e2e_run_host(opened ${TAVLO} ${SCRIPT} open ${WORK}/out)
  e2e_expect_output("${opened}" "${pattern}" "${label}")
  e2e_expect_output("${opened}" "project open: false" "${label}: the project stays closed")
endfunction()

# A page of an index overwritten: the open's quick check finds it, the file
# is left byte for byte.
execute_process(COMMAND ${SQLITE3} ${db} "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_Equipment_1'"
                OUTPUT_VARIABLE page OUTPUT_STRIP_TRAILING_WHITESPACE)
math(EXPR offset "(${page} - 1) * 4096")
execute_process(COMMAND ${PYTHON3} -c "import sys
with open(sys.argv[1], 'r+b') as f:
    f.seek(int(sys.argv[2])); f.write(b'\\xff' * 64)" ${db} ${offset})
file(SHA256 ${db} before)
expect_open("a damaged index page"
  "open: Unable to open database file\\. +\\(3049\\)[ |]+[^\n]*Plant.mdb \\| The database '[^\n]*Plant.mdb' is damaged: [^\n]*Page ${page}[^\n]*\\.\n")
file(SHA256 ${db} after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the damaged database was written into")
endif()
e2e_expect_missing(${db}-wal ${db}-shm ${db}-lock)

foreach(kind "zero-length" "another program's")
  file(REMOVE ${db})
  if(kind STREQUAL "zero-length")
    file(TOUCH ${db})
  else()
    execute_process(COMMAND ${SQLITE3} ${db} "CREATE TABLE Notes (Text TEXT)")
  endif()
  expect_open("${kind} database"
    "open: Unable to open database file\\.[ |]+[^\n]*Plant.mdb \\| The file is not a project database")
endforeach()
