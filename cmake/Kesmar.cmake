# Helpers shared by every library of the tree.

# kesmar_string_table(<target> <file>)
# Compiles a numbered string table (lines "<id><TAB><text>") into <target>.
# The text is embedded as it stands and parsed on first use, so editing the
# table needs no code change. The generated function is named
# <symbol>() and returns the table's text.
function(kesmar_string_table target file symbol)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/${file} -DOUT=${out}
            -DSYMBOL=${symbol} -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE ${out})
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

# kesmar_public_headers(<target> <name>)
# Makes the headers of the current source folder visible as "<name>/X.h" to
# <target> and to whatever links against it, and to nothing else: each target
# gets an include root of its own in the build tree holding one link to its
# folder. A library that includes a header of a library it does not link
# against does not compile, which keeps the layering honest.
function(kesmar_public_headers target name)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# kesmar_server(<target> <symbol>)
# Declares a library as an in-process server whose registration function is
# <symbol>. The build lists every server in ${CMAKE_BINARY_DIR}/Servers.txt,
# which the installer's registration step reads (kesmar-register --from).
function(kesmar_server target symbol)
  set_property(GLOBAL APPEND PROPERTY KESMAR_SERVERS "$<TARGET_FILE:${target}> ${symbol}")
endfunction()
