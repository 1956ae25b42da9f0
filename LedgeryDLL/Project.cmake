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

if(TARGET ledgery_tests)
  target_sources(ledgery_tests PRIVATE
    tests/ProjectFixture.cpp
    tests/ProjectSettingsTest.cpp
    tests/ProjectDefinitionsTest.cpp
    tests/ProjectSignatureTest.cpp
    tests/ProjectRegistryTest.cpp
    tests/ProjectEventsTest.cpp)
endif()
