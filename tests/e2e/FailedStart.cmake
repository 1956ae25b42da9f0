# The solution started from its template with an empty registry store (the
# libraries never registered): the launcher says so with the cause and how to
# register the libraries, logs it, and the session sees the message.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
set(ENV{KESMAR_HOME} ${WORK}/home)
set(ENV{KESMAR_LOG} ${WORK}/kesmar.log)
execute_process(
  COMMAND ${TAVLO} -e "tavlo.OnMessage('OLE automation', 1)
app.Documents:Add(app.InstallFolder .. 'Solutions/Kesmar/Kesmar.kxt')
for _, text in ipairs(tavlo.Messages()) do print('message: ' .. text) end
print('project open: ' .. tostring(ole.GetObject('TavloKS6Database.cProject') ~= nil))"
  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT output MATCHES "message: Error : OLE automation\\.\r?\n\r?\n[^\n]*TavloKS6System\\.CCorva\r?\n\r?\n[^\n]*kesmar-register --from Servers\\.txt[^\n]*\nproject open: false")
  message(FATAL_ERROR "the failed start was not reported (${rc}):\n${output}${err}")
endif()
file(READ ${WORK}/kesmar.log log)
if(NOT log MATCHES "4\tError : OLE automation\\.\tSolutionAddon\\.Run: [^\n]*TavloKS6System\\.CCorva")
  message(FATAL_ERROR "the failed start was not logged:\n${log}")
endif()
