# Helpers shared by every library of the tree.

# kesmar_find_package(<package> <Debian package>...)
# kesmar_find_module(<prefix> <pkg-config module> <Debian package>...)
# kesmar_find_program(<variable> <program> <Debian package>...)
# Find a dependency of the build or stop the configure step with a message
# that names it and the Debian packages that bring it.
macro(kesmar_find_package package)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND)
    kesmar_missing("the CMake package ${package}" ${ARGN})
  endif()
endmacro()

macro(kesmar_find_module prefix module)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    kesmar_missing("the pkg-config module ${module}" ${ARGN})
  endif()
endmacro()

macro(kesmar_find_program variable program)
  find_program(${variable} ${program})
  if(NOT ${variable})
    kesmar_missing("the program ${program}" ${ARGN})
  endif()
endmacro()

function(kesmar_missing what)
  list(JOIN ARGN " " packages)
  message(FATAL_ERROR "Kesmar needs ${what}, which was not found. Install the Debian "
                      "package(s) ${packages}; ./run setup installs every dependency.")
endfunction()

# kesmar_string_table(<target> <file> <symbol> [NAMES <header> <namespace>])
# Compiles a numbered string table (lines "<id><TAB><text>", or
# "<id> <Name><TAB><text>" where the rows are named) into <target>.
# The text is embedded as it stands and parsed on first use, so editing the
# table needs no code change. The generated function is named
# <symbol>() and returns the table's text. With NAMES, the header <header>
# (included as "<header>" by <target>) gets one constant k<Name> per row in
# <namespace>; the build fails when a row has no name or a name is given twice.
function(kesmar_string_table target file symbol)
  cmake_parse_arguments(S "" "" "NAMES" ${ARGN})
  set(generate EmbedText ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp -DSYMBOL=${symbol})
  if(S_NAMES)
    list(GET S_NAMES 0 header)
    list(GET S_NAMES 1 namespace)
    list(APPEND generate StringNames ${CMAKE_CURRENT_BINARY_DIR}/generated/${header} -DNAMESPACE=${namespace})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
  endif()
  while(generate)
    list(POP_FRONT generate script out definition)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/${file} -DOUT=${out}
              ${definition} -P ${PROJECT_SOURCE_DIR}/cmake/${script}.cmake
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${PROJECT_SOURCE_DIR}/cmake/${script}.cmake
      COMMENT "${script} ${file}")
    target_sources(${target} PRIVATE ${out})
  endwhile()
endfunction()

# kesmar_test(<name> SOURCES ... LIBS ...)
# One GoogleTest executable per library; each test case is its own ctest entry.
function(kesmar_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KESMAR_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

# kesmar_public_headers(<target> <name> [HEADERS <h>...] [PRIVATE <h>...])
# Makes the public headers of the current source folder visible as
# "<name>/X.h" (subfolders mirrored: "<name>/Sub/X.h") to <target> and to
# whatever links against it, and to nothing else: each target gets an include
# root of its own in the build tree holding one link per public header. A
# library that includes a header of a library it does not link against does
# not compile, which keeps the layering honest.
#
# HEADERS names the target's headers where a folder holds more than one
# target (default: every header of the folder and its subfolders, but not of
# tests/, fuzz/, tools/ or a subfolder that is a target of its own). PRIVATE
# names the headers that hold the library's internals (its globals,
# transactions, dispatch builders): they are not linked, so no other library
# reaches them. The INTERFACE target <target>_internals gives the whole folder
# to the library itself and to its own tests, fuzz targets and benchmarks.
# The ctest private_headers_<target> proves that each private header does not
# compile when included from outside, while a public one does.
function(kesmar_public_headers target name)
  cmake_parse_arguments(H "" "" "HEADERS;PRIVATE" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT H_HEADERS)
    file(GLOB_RECURSE H_HEADERS CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
    list(FILTER H_HEADERS EXCLUDE REGEX "(^|/)(tests|fuzz|tools)/")
    file(GLOB_RECURSE own_lists RELATIVE ${folder} ${folder}/*/CMakeLists.txt)
    foreach(list ${own_lists})
      get_filename_component(sub ${list} DIRECTORY)
      list(FILTER H_HEADERS EXCLUDE REGEX "^${sub}/")
    endforeach()
  endif()
  foreach(header ${H_HEADERS} ${H_PRIVATE})
    if(NOT EXISTS ${folder}/${header})
      message(FATAL_ERROR "kesmar_public_headers(${target}): ${folder}/${header} does not exist")
    endif()
  endforeach()
  list(REMOVE_ITEM H_HEADERS ${H_PRIVATE})

  # A public header that includes a private one would carry it outside.
  foreach(header ${H_HEADERS})
    file(STRINGS ${folder}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(here ${header} DIRECTORY)
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      foreach(private ${H_PRIVATE})
        if(included STREQUAL "${name}/${private}" OR (here STREQUAL "" AND included STREQUAL private)
           OR "${here}/${included}" STREQUAL private)
          message(FATAL_ERROR "${folder}/${header} is a public header of ${target} but includes "
                              "its private header ${private}: make it private too, or include "
                              "${private} from a source file only")
        endif()
      endforeach()
    endforeach()
  endforeach()

  # Made afresh at every configure, so a header that went or became private
  # is no longer reachable. The root holds links only.
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header ${H_HEADERS})
    get_filename_component(sub ${root}/${name}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${sub})
    file(CREATE_LINK ${folder}/${header} ${root}/${name}/${header} SYMBOLIC)
  endforeach()

  set(internals ${CMAKE_BINARY_DIR}/include/${target}_internals)
  file(REMOVE_RECURSE ${internals})
  file(MAKE_DIRECTORY ${internals})
  file(CREATE_LINK ${folder} ${internals}/${name} SYMBOLIC)
  add_library(${target}_internals INTERFACE)
  target_include_directories(${target}_internals INTERFACE ${internals})

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PRIVATE ${target}_internals)
  endif()

  if(H_PRIVATE)
    # Lists cross the command line joined with "|" (";" would split them).
    list(GET H_HEADERS 0 control)
    list(JOIN H_PRIVATE "|" private)
    add_test(NAME private_headers_${target}
             COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DNAME=${name}
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/private_headers_${target}
                     "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>,|>"
                     "-DPRIVATE=${private}" -DCONTROL=${control}
                     -P ${PROJECT_SOURCE_DIR}/cmake/PrivateHeaders.cmake)
  endif()
endfunction()

# kesmar_server(<target> <symbol>)
# Declares a library as an in-process server whose registration function is
# <symbol>. The build lists every server in ${CMAKE_BINARY_DIR}/Servers.txt,
# which the installer's registration step reads (kesmar-register --from).
function(kesmar_server target symbol)
  set_property(GLOBAL APPEND PROPERTY KESMAR_SERVERS "$<TARGET_FILE:${target}> ${symbol}")
endfunction()
