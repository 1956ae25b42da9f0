# The spreadsheet stand-in as a session reaches it: registered with the other
# server libraries, created by its ProgID in a host that links nothing of it,
# found in the running-object table while it runs, and the workbook it saves
# read back with openpyxl.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)
e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
set(book ${WORK}/pumps.xlsx)
e2e_run_host(output ${TAVLO} -e "local xl = ole.CreateObject('Excel.Application')
print('running: ' .. tostring(ole.GetObject('Excel.Application') ~= nil))
local book = xl.Workbooks:Add(1)
local sheet = book.ActiveSheet
sheet:Cells(1, 1).Value = 'Entire Project'
sheet:Cells(5, 1).Value = '007'
sheet:Cells(5, 2).Value = '=SUM(A5)'
book:SaveAs('${book}')
book:Close()")
if(NOT output MATCHES "running: true")
  message(FATAL_ERROR "the application was not in the running-object table:\n${output}")
endif()
execute_process(COMMAND ${PYTHON3} -c "import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).active
print(repr(s['A1'].value), repr(s['A5'].value), s['A5'].data_type, repr(s['B5'].value), s['B5'].data_type)" ${book}
  RESULT_VARIABLE rc OUTPUT_VARIABLE read ERROR_VARIABLE err)
# A text that reads as a number is a number cell; one that starts as a
# formula does is text all the same.
if(NOT rc EQUAL 0 OR NOT read STREQUAL "'Entire Project' 7 n '=SUM(A5)' s\n")
  message(FATAL_ERROR "the saved workbook reads back wrong (${rc}): ${read}${err}")
endif()
