# The host's menus and the SVG picture of a page, built into the host
# library, with their tests. Included by this folder's CMakeLists.txt.
target_sources(tavlo_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PageSvg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenuItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenuItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenuSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenuSets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenuState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenuTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TavloMenus.cpp)

# The tests sit in folders of their own, apart from the tests this folder
# gathers by pattern, so they come in with the sources they test.
target_sources(tavlo_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tests/menus/MenuStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/menus/MenuTreeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/pictures/PageSvgTest.cpp)
# The golden pictures PageSvgTest compares with.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/tests/pictures/PageSvgTest.cpp PROPERTIES
  COMPILE_DEFINITIONS TAVLO_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/data")
