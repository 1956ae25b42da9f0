# The project manager: the open project (cProject), its document registry,
# definitions model, host document events, new and opened projects, the
# document signature and the New Project dialog, with their tests.
target_sources(ledgery PRIVATE
  mProject.cpp
  mProjectFolders.cpp
  mSignature.cpp
  cProjectDocuments.cpp
  cProjectDefinitions.cpp
  cDocumentEvents.cpp
  cNewProject.cpp
  cOpenProject.cpp
  cProject.cpp
  cProjectDispatch.cpp
  dlgNewProject.cpp)
kesmar_string_table(ledgery Project.strings ProjectStrings)
target_link_libraries(ledgery PRIVATE Platform::Tavlo)

if(TARGET ledgery_tests AND EXISTS ${PROJECT_SOURCE_DIR}/Solutions/Kesmar/CMakeLists.txt)
  target_sources(ledgery_tests PRIVATE
    tests/ProjectFixture.cpp
    tests/ProjectSettingsTest.cpp
    tests/ProjectDefinitionsTest.cpp
    tests/ProjectSignatureTest.cpp
    tests/ProjectRegistryTest.cpp
    tests/ProjectEventsTest.cpp
    tests/ProjectStartTest.cpp
    tests/ProjectLifecycleTest.cpp
    tests/ProjectDialogTest.cpp
    tests/ProjectDefaultTest.cpp)
  # The tests start projects from the default project the build writes.
  add_dependencies(ledgery_tests default_project)
  target_compile_definitions(ledgery_tests PRIVATE KESMAR_INSTALL_FOLDER="${CMAKE_BINARY_DIR}/install")
endif()
