# The CAD converter stand-in as a session reaches it: registered with the
# other server libraries, created by its ProgID in a host that links nothing
# of it, its blocks made into masters of the stencil in the host's active
# window, that stencil saved; a DWG file refused with its description.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)
e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})
set(stencil ${WORK}/symbols.kxs)
file(REMOVE ${stencil})
e2e_run_host(output ${TAVLO} -e "local converter = ole.CreateObject('TavloCad.CadConverter')
print('dgn: ' .. tostring(converter:Supports(2, false)))
converter:Reset(0)
local stencil = app.Documents:Add('kxs')
local drawing = converter:Open('${FIXTURES}/symbols-r2018.dxf')
drawing.Mode = 0
drawing.Units = 6
drawing.Scale = 1
for i = 1, drawing.Blocks.Count do
  local master = drawing.Blocks:Item(i):AsMaster()
  print('master: ' .. master.Name .. ', ' .. master.Shapes(1).Shapes.Count .. ' shapes')
end
stencil:SaveAs('${stencil}')
local ok, err = pcall(function() converter:Open('${FIXTURES}/signature.dxf') end)
print('refused: ' .. tostring(err))")
foreach(line "dgn: false\n" "master: Pump, 2 shapes\n" "master: Valve, 3 shapes\n" "master: Tank, 3 shapes\n"
             "refused: [^\n]*The file is a DWG drawing, which cannot be read here: save the drawing as DXF first\\.")
  if(NOT output MATCHES "${line}")
    message(FATAL_ERROR "the session did not print a line matching ${line}:\n${output}")
  endif()
endforeach()
e2e_expect_file_contains(${stencil} "SEAL-TYPE")
