# The generator of a string table's names (cmake/StringNames.cmake) on a
# table it names and on the tables it must refuse, each with its reason.
# Run with -DGENERATOR=<script> -DWORK=<folder>.
set(failures "")
function(expect name content outcome)
  file(WRITE ${WORK}/${name}.strings "${content}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DIN=${WORK}/${name}.strings -DOUT=${WORK}/${name}.h
                          -DNAMESPACE=probe -P ${GENERATOR}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(outcome STREQUAL "named")
    file(READ ${WORK}/${name}.h header)
    if(NOT result EQUAL 0 OR NOT header MATCHES "inline constexpr std::int32_t kFirst = 1;\ninline constexpr std::int32_t kSecond = 20;")
      set(failures "${failures}\n${name}: not named (${errors})" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0 OR NOT errors MATCHES "${outcome}")
    set(failures "${failures}\n${name}: expected \"${outcome}\", got ${result}: ${errors}" PARENT_SCOPE)
  endif()
endfunction()

cmake_policy(VERSION 3.20)
file(MAKE_DIRECTORY ${WORK})
expect(good "# comment\n1 First\tone; with a semicolon\n\n20 Second\tREM - a marker\n" named)
expect(backslash "1 First\tC:\\\\\n20 Second\ttwo\n" named)
expect(twice "1 First\tone\n2 First\ttwo\n" "the name First is given twice")
expect(unnamed "1 First\tone\n2\ttwo\n" "row 2 has no name")
expect(again "1 First\tone\n1 Second\ttwo\n" "row 1 is given twice")
expect(lower "1 first\tone\n" "a line is no row")
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
