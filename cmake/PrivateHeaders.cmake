# Compiles a one-line source that includes a header of a library, with the
# include directories a target that links against the library sees
# (INCLUDES). Each header named in PRIVATE must not be found; the public
# header CONTROL must compile, so a private header fails because it is
# private and not because the command is wrong. Lists come joined with "|".
string(REPLACE "|" ";" INCLUDES "${INCLUDES}")
string(REPLACE "|" ";" PRIVATE "${PRIVATE}")
file(MAKE_DIRECTORY ${WORK})
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()

function(compile header result output)
  string(MAKE_C_IDENTIFIER ${header} stem)
  set(source ${WORK}/${stem}.cpp)
  file(WRITE ${source} "#include \"${NAME}/${header}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${source} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

compile(${CONTROL} rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the public header ${NAME}/${CONTROL} does not compile from outside:\n${out}")
endif()
message(STATUS "public ${NAME}/${CONTROL}: compiles")

foreach(header ${PRIVATE})
  compile(${header} rc out)
  string(REPLACE "." "\\." pattern "${NAME}/${header}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "the private header ${NAME}/${header} compiles from outside")
  elseif(NOT out MATCHES "${pattern}[:' ]+(No such file|file not found)")
    message(FATAL_ERROR "${NAME}/${header} fails from outside, but not because it is not found:\n${out}")
  endif()
  message(STATUS "private ${NAME}/${header}: not found from outside")
endforeach()
