# Steps shared by the end-to-end sessions of the system: a fresh home with
# the server libraries registered, a host run that must succeed, and checks
# of files and of rows in a project database.

# A registry store of its own, with the system's libraries registered as the
# installer registers them.
function(e2e_fresh_home home register servers)
  file(REMOVE_RECURSE ${home})
  file(MAKE_DIRECTORY ${home})
  set(ENV{KESMAR_HOME} ${home})
  execute_process(COMMAND ${register} --from ${servers} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "registration failed (${rc}): ${err}")
  endif()
endfunction()

# Runs the host; its output goes to the variable named by `out`.
function(e2e_run_host out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the session failed (${rc}):\n${text}\n${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(e2e_expect_exists)
  foreach(path ${ARGN})
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "missing: ${path}")
    endif()
  endforeach()
endfunction()

# The answer of one query against a database, compared with what is expected.
function(e2e_expect_query sqlite3 database query expected)
  execute_process(COMMAND ${sqlite3} -bail "${database}" "${query}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE answer ERROR_VARIABLE err)
  string(STRIP "${answer}" answer)
  if(NOT rc EQUAL 0 OR NOT answer STREQUAL "${expected}")
    message(FATAL_ERROR "${query}\n  answered: '${answer}' ${err}\n  expected: '${expected}'")
  endif()
endfunction()

function(e2e_expect_missing)
  foreach(path ${ARGN})
    if(EXISTS "${path}")
      message(FATAL_ERROR "left behind: ${path}")
    endif()
  endforeach()
endfunction()

function(e2e_expect_file_contains path text)
  file(READ "${path}" content)
  string(FIND "${content}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${path} does not hold: ${text}")
  endif()
endfunction()

# Fails with the session's whole output unless it holds each text as it
# stands: `what`, then the text missing, tells what was not said.
function(e2e_expect_said output what)
  foreach(text ${ARGN})
    string(FIND "${output}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} \"${text}\":\n${output}")
    endif()
  endforeach()
endfunction()

# Fails with the session's whole output unless it matches the pattern.
function(e2e_expect_output output pattern what)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "${what}:\n${output}")
  endif()
endfunction()
