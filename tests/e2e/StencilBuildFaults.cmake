# The stencil build on faulty sources: a malformed stencil source, a cell
# the host refuses and a formula that does not parse each fail the build with
# the file and the fault,
# and a stencil whose master failed is not written at all.
include(${CMAKE_CURRENT_LIST_DIR}/SessionChecks.cmake)

e2e_fresh_home(${WORK}/home ${REGISTER} ${SERVERS})

# Runs the build on a copy of the sources changed by `edit` (a file and a
# text replaced in it); expects it to fail naming `named` and `fault`.
function(expect_build_failure label file from to named fault)
  set(src ${WORK}/${label}/src)
  set(out ${WORK}/${label}/out)
  file(REMOVE_RECURSE ${WORK}/${label})
  file(COPY ${STENCILS}/ DESTINATION ${src})
  file(READ "${src}/${file}" content)
  string(REPLACE "${from}" "${to}" changed "${content}")
  if(changed STREQUAL content)
    message(FATAL_ERROR "${label}: the text to change is not in ${file}")
  endif()
  file(WRITE "${src}/${file}" "${changed}")
  execute_process(COMMAND ${TAVLO} --install ${INSTALL} ${src}/BuildStencils.lua ${out}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${label}: the build did not fail:\n${text}")
  endif()
  foreach(part "${named}" "${fault}")
    string(FIND "${err}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: the failure does not say \"${part}\":\n${err}")
    endif()
  endforeach()
  set(last_out ${out} PARENT_SCOPE)
endfunction()

expect_build_failure(source "sources/Kesmar Instruments.xml" "</stencil>" "</stencl>"
                     "sources/Kesmar Instruments.xml" "at byte")
# Row 17 of the object section has no cell 40.
expect_build_failure(cell "fragments/Valve.xml" "<cell c=\"18\" f=\"0\"/>" "<cell c=\"40\" f=\"0\"/>"
                     "fragments/Valve.xml" "Kesmar Valves.xml: master \"Gate Valve\"")
# The stencils built before the failing one are there; the failing one is not, not even in part.
e2e_expect_exists("${last_out}/Kesmar Equipment.kxs")
if(EXISTS "${last_out}/Kesmar Valves.kxs")
  message(FATAL_ERROR "a stencil whose master failed was written")
endif()
# A formula with a syntax error is refused when it is written: the failure
# names the master, the cell and the formula, from a fragment's cell table
# and from a master's own geometry.
expect_build_failure(fragment_formula "fragments/Valve.xml" "<cell c=\"18\" f=\"0\"/>" "<cell c=\"18\" f=\"0 +\"/>"
                     "Kesmar Valves.xml: master \"Gate Valve\"" "(1, 17, 18) refuses its formula. The formula \"0 +\"")
expect_build_failure(geometry_formula "sources/Kesmar Equipment.xml" "y=\"Height\"" "y=\"Height*(\""
                     "Kesmar Equipment.xml: master \"Heat Exchanger\"" ", 1) refuses its formula. The formula \"Height*(\"")
