// What the project does when the host makes, opens, saves, saves under a
// new name and closes documents, and when a drawing moves into or out of
// the project: the registry, the project file list, the commands to the
// drawings library and the notices.
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "TestSupport/ProjectFixture.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"

namespace ledgery::test {
namespace {

using namespace corva;

// Tests play the host: they bring documents into a state, pass an event with Send, and then look
// at the project's registry, at its tables through raw, and at the commands that recorder caught.
// Some commands are looked for only after RunQueues. Clearing recorder->received before a Send
// keeps commands from the set-up out of the counts.
class ProjectEventsTest : public testsupport::OpenedProjectFixture {
 protected:
  // A new document made in the host from a template at that path.
  std::shared_ptr<tavlo::TavloDocument> FromTemplate(const std::string& templatePath) {
    auto document = NewDrawing();
    document->SetPathName(templatePath);
    return document;
  }
  // A project drawing saved in the project, with one component row.
  std::shared_ptr<tavlo::TavloDocument> SavedProjectDrawing(const std::string& name) {
    // The datasheet has to be added first, because AddRow writes to its Pump table.
    project->AddDatasheet("Pump", "Equipment");
    auto document = NewDrawing(Folder() + name + ".kxd");
    project->AddDocument(name, document->FilePath(), pidDocTypeDrawing);
    project->SaveAsDoc(document->FilePath(), document->FilePath());
    AddRow("{SAVED}", name + ".kxd");
    // Saved a second time so that the saved copy of the rows includes {SAVED}. The first save came
    // before the row existed, and the tests that close the drawing depend on this copy.
    project->SaveAsDoc(document->FilePath(), document->FilePath());
    return document;
  }
  // Writes straight to the table, past the project, so a row added after a save stands for a
  // change the saved copy does not know about. The document is given as a file name for a saved
  // drawing and as its FilePath for one never saved.
  void AddRow(const std::string& guid, const std::string& document) {
    raw->Exec(
        "INSERT INTO Pump (_RecordID, _DocumentName, _PageName, _ComponentStatus, _TagOverride, "
        "_Counter, "
        "_MultiLineTag, Tag) VALUES ('" +
        guid + "', '" + document + "', '1', 1, 0, 1, 'P', 'P')");
  }
  // Sorted by record ID, so results can be compared with a fixed list whatever order the rows were
  // added in.
  std::vector<std::string> Rows() {
    std::vector<std::string> guids;
    for (const auto& row : raw->Rows("SELECT _RecordID FROM Pump ORDER BY _RecordID"))
      guids.push_back(row[0]);
    return guids;
  }
};

TEST_F(ProjectEventsTest, ADrawingFromTheNewDrawingTemplateJoinsTheProjectSigned) {
  auto document =
      FromTemplate(install.string() + "/Solutions/Kesmar/_Kesmar Project/NEW DRAWING.kxt");
  ASSERT_TRUE(Send(KSCmd_DocumentCreated, document));
  EXPECT_EQ(project->GetDocType(document->FilePath()), pidDocTypeDrawing);
  EXPECT_TRUE(project->IsDocSigned(document));
  EXPECT_FALSE(document->IsSaved());
  // KSCmd_DrawingOpened is looked for once the queues have run, not directly after Send.
  RunQueues();
  const auto opened = recorder->Of(KSCmd_DrawingOpened);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].comparisonId, document->FilePath());
  EXPECT_EQ(opened[0].object, document);
}

TEST_F(ProjectEventsTest, WhatANewDocumentIsGoesByItsTemplate) {
  struct Case {
    std::string templatePath;
    std::int32_t docType;
  };
  // Registers the form first, so that the last case starts from a template the project already
  // knows as its own datasheet.
  project->AddDocument("Pump", Folder() + "Datasheets/Pump.kxt", pidDocTypeDatasheet);
  // No template and the blank drawing template both give a project drawing, another template gives
  // a drawing outside the project, and the project's own datasheet form gives pidDocTypeUnknown,
  // the answer also seen for documents that have been dropped from the registry.
  const Case cases[] = {
      {"", pidDocTypeDrawing},
      {"/templates/blank drawing.kxt", pidDocTypeDrawing},
      {"/templates/Process Flow.kxt", pidDocTypeNotInProject},
      {Folder() + "Datasheets/Pump.kxt", pidDocTypeUnknown},
  };
  for (const Case& c : cases) {
    auto document = FromTemplate(c.templatePath);
    ASSERT_TRUE(Send(KSCmd_DocumentCreated, document));
    EXPECT_EQ(project->GetDocType(document->FilePath()), c.docType) << c.templatePath;
    EXPECT_EQ(project->IsDocSigned(document), c.docType == pidDocTypeDrawing) << c.templatePath;
  }
}

TEST_F(ProjectEventsTest, ADocumentMadeWhileAStencilWindowIsActiveIsNotRegistered) {
  auto document = FromTemplate("");
  // Added after the document so that the stencil's window becomes the active one. Without it, a
  // document with no template would be registered as a drawing, as in the first case of the test
  // above.
  host->Documents()->Add("kxs");
  ASSERT_EQ(host->CurrentWindow()->SubType(), 0);
  ASSERT_TRUE(Send(KSCmd_DocumentCreated, document));
  EXPECT_EQ(project->GetDocType(document->FilePath()), pidDocTypeUnknown);
}

TEST_F(ProjectEventsTest, OpenedDrawingsAreAnnouncedOrRegisteredOutsideTheProject) {
  auto inProject = NewDrawing(Folder() + "Unit 1.kxd");
  project->AddDocument("Unit 1", inProject->FilePath(), pidDocTypeDrawing);
  recorder->received.clear();
  ASSERT_TRUE(Send(KSCmd_DocumentOpened, inProject));
  ASSERT_EQ(recorder->Of(KSCmd_KSDocumentOpened).size(), 1u);
  // The texts are the registered name, without extension, and the document type as a number: 1 for
  // a project drawing.
  EXPECT_EQ(recorder->Of(KSCmd_KSDocumentOpened)[0].texts,
            (std::vector<std::string>{"Unit 1", "1"}));

  auto outside = NewDrawing((home.Path() / "Other.kxd").string());
  ASSERT_TRUE(Send(KSCmd_DocumentOpened, outside));
  EXPECT_EQ(project->GetDocType(outside->FilePath()), pidDocTypeNotInProject);
  // Not in the active window: nothing.
  ASSERT_TRUE(Send(KSCmd_DocumentOpened, inProject));
  RunQueues();
  // Two of the three sends count here, the first for inProject and the one for outside.
  // KSCmd_KSDocumentOpened stays at one, since a drawing outside the project is registered without
  // that notice.
  EXPECT_EQ(recorder->Of(KSCmd_DrawingOpened).size(), 2u);
  EXPECT_EQ(recorder->Of(KSCmd_KSDocumentOpened).size(), 1u);
}

TEST_F(ProjectEventsTest, ADrawingAddedToTheProjectIsSavedInItAndSigned) {
  // The file lies in the project's folder but is not registered, so its location alone does not
  // make it a project drawing.
  auto outside = NewDrawing(Folder() + "Unit 1.kxd");
  ASSERT_TRUE(Send(KSCmd_DocumentOpened, outside));
  recorder->received.clear();
  // No document is passed, just the registered name. The same drawing goes by three keys here:
  // "Unit 1" for this command, the full path for GetDocType and "Unit 1.kxd" for IsDocSaved.
  ASSERT_TRUE(Send(KSCmd_AddtoProject, nullptr, ole::Variant("Unit 1")));
  EXPECT_EQ(project->GetDocType(outside->FilePath()), pidDocTypeDrawing);
  EXPECT_TRUE(project->IsDocSaved("Unit 1.kxd"));
  EXPECT_TRUE(project->IsDocSigned(outside));
  ASSERT_EQ(recorder->Of(KSCmd_AddComponentsToProject).size(), 1u);
  EXPECT_EQ(recorder->Of(KSCmd_AddComponentsToProject)[0].texts,
            std::vector<std::string>{outside->FilePath()});
  // Reads the project file list directly, to show that the type and the saved status reached the
  // database; a saved document has -1 there.
  EXPECT_EQ(
      raw->Rows("SELECT DocType, DocSavedStatus FROM KSProjectFiles WHERE FullName = 'Unit 1.kxd'"),
      (std::vector<std::vector<std::string>>{{"1", "-1"}}));
}

TEST_F(ProjectEventsTest, ADrawingNamedLikeAProjectDrawingIsRefused) {
  // An entry in the registry is enough to take the name; no drawing is opened for it. The refused
  // one has the same name but lies in another folder.
  project->AddDocument("Unit 1", Folder() + "Unit 1.kxd", pidDocTypeDrawing);
  auto outside = NewDrawing((home.Path() / "Unit 1.kxd").string());
  ASSERT_TRUE(Send(KSCmd_DocumentOpened, outside));
  driver->OnMessage("same name already exists", forms::vbOK);
  EXPECT_FALSE(Send(KSCmd_AddtoProject, nullptr, ole::Variant("Unit 1")));
  EXPECT_EQ(project->GetDocType(outside->FilePath()), pidDocTypeNotInProject);
  ASSERT_EQ(Log().back().text, "Unable to add drawing. Unit 1");
  // A name that differs in letter case is another name.
  auto other = NewDrawing((home.Path() / "unit 1x.kxd").string());
  // Registered by hand under a name that differs from its file name, so the command finds "unit 1"
  // and the comparison with "Unit 1" turns on letter case alone.
  project->AddDocument("unit 1", other->FilePath(), pidDocTypeNotInProject);
  EXPECT_TRUE(Send(KSCmd_AddtoProject, nullptr, ole::Variant("unit 1")));
}

TEST_F(ProjectEventsTest, ADrawingLeavesTheProjectOnlyWhenTheUserAgrees) {
  auto drawing = NewDrawing(Folder() + "Unit 1.kxd");
  project->AddDocument("Unit 1", drawing->FilePath(), pidDocTypeDrawing);
  project->SaveAsDoc(drawing->FilePath(), drawing->FilePath());
  project->SignDocument(drawing);
  driver->OnMessage("Removing a drawing", forms::vbNo);
  // Send answers true even though the user said no: the event was dealt with, and the unchanged
  // document type is what shows that the drawing stayed.
  ASSERT_TRUE(Send(KSCmd_RemovefromProject, nullptr, ole::Variant("Unit 1")));
  EXPECT_EQ(project->GetDocType(drawing->FilePath()), pidDocTypeDrawing);

  driver->OnMessage("Removing a drawing", forms::vbYes);
  ASSERT_TRUE(Send(KSCmd_RemovefromProject, nullptr, ole::Variant("Unit 1")));
  EXPECT_EQ(project->GetDocType(drawing->FilePath()), pidDocTypeNotInProject);
  // Leaving the project changes the type but removes neither the saved status nor the signature.
  EXPECT_TRUE(project->IsDocSaved("Unit 1.kxd"));
  EXPECT_TRUE(project->IsDocSigned(drawing));
}

TEST_F(ProjectEventsTest, ClosingANeverSavedProjectDrawingDropsItAndItsRows) {
  project->AddDatasheet("Pump", "Equipment");
  auto document = FromTemplate("");
  Send(KSCmd_DocumentCreated, document);
  // A drawing never saved has its rows under its full FilePath, not under a file name as in
  // SavedProjectDrawing, and closing must find them by that.
  AddRow("{NEW}", document->FilePath());
  recorder->received.clear();
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentClose, document));
  EXPECT_EQ(project->GetDocType(document->FilePath()), pidDocTypeUnknown);
  EXPECT_TRUE(Rows().empty());
  // Has to hold before front() is used below, which needs at least one received command. The line
  // after it checks the order: the drawings library hears of the close before anything else is
  // sent.
  ASSERT_FALSE(recorder->Of(KSCmd_DrawingClosed).empty());
  EXPECT_EQ(recorder->received.front().command, KSCmd_DrawingClosed);
}

TEST_F(ProjectEventsTest, ClosingASavedDrawingWithChangesPutsItsRowsBack) {
  auto document = SavedProjectDrawing("Unit 1");
  // Added after the last save, so it is missing from the saved copy. With the document marked as
  // changed, closing discards this row and brings back the saved state, leaving {SAVED}.
  AddRow("{UNSAVED}", "Unit 1.kxd");
  document->SetIsSaved(false);
  recorder->received.clear();
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentClose, document));
  EXPECT_EQ(Rows(), std::vector<std::string>{"{SAVED}"});
  // Unlike a drawing never saved, this one stays registered after closing.
  EXPECT_EQ(project->GetDocType(document->FilePath()), pidDocTypeDrawing);
  ASSERT_EQ(recorder->Of(KSCmd_KSDocumentClosed).size(), 1u);
  EXPECT_EQ(recorder->Of(KSCmd_KSDocumentClosed)[0].texts,
            (std::vector<std::string>{"Unit 1", "1"}));
}

TEST_F(ProjectEventsTest, ClosingASavedDrawingKeepsItsRows) {
  auto document = SavedProjectDrawing("Unit 1");
  AddRow("{LATER}", "Unit 1.kxd");
  // The counterpart of the test above: the document counts as saved, so the row added later is
  // kept instead of being undone.
  ASSERT_TRUE(document->IsSaved());
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentClose, document));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"{LATER}", "{SAVED}"}));
  // The saved copy held just {SAVED} after the set-up. Two rows here mean that closing also
  // brought the copy up to date with {LATER}.
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM _SavedPump WHERE _DocumentName = 'Unit 1.kxd'"), "2");
}

TEST_F(ProjectEventsTest, ClosingFormsAndDrawingsOutsideTheProject) {
  auto form = NewDrawing(Folder() + "Pump.kxt");
  project->AddDocument("Pump", form->FilePath(), pidDocTypeDatasheet);
  // Marked as changed, so that finding it saved after the close proves the closing event saved it.
  form->SetIsSaved(false);
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentClose, form));
  EXPECT_TRUE(form->IsSaved());  // saved under its own path

  auto runMode = NewDrawing(Folder() + "Pump run.kxd");
  project->AddDocument("Pump run", runMode->FilePath(), pidDocTypeDatasheetRunMode);
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentClose, runMode));
  // A run mode datasheet is dropped from the registry on closing, with no save expected of it.
  EXPECT_EQ(project->GetDocType(runMode->FilePath()), pidDocTypeUnknown);

  auto outside = NewDrawing((home.Path() / "Other.kxd").string());
  Send(KSCmd_DocumentOpened, outside);
  // Signs the drawing for a different project, so it is closed as one that belongs elsewhere. It
  // still gets both closing notices, with type 7 instead of the 1 of a project drawing.
  SignDocument(outside, "/other/", "Other");
  recorder->received.clear();
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentClose, outside));
  EXPECT_EQ(project->GetDocType(outside->FilePath()), pidDocTypeUnknown);
  EXPECT_EQ(recorder->Of(KSCmd_DrawingClosed).size(), 1u);
  ASSERT_EQ(recorder->Of(KSCmd_KSDocumentClosed).size(), 1u);
  EXPECT_EQ(recorder->Of(KSCmd_KSDocumentClosed)[0].texts,
            (std::vector<std::string>{"Other", "7"}));
}

TEST_F(ProjectEventsTest, SavesAreRecordedForRegisteredDocumentsOnly) {
  auto document = NewDrawing(Folder() + "Unit 1.kxd");
  project->AddDocument("Unit 1", document->FilePath(), pidDocTypeDrawing);
  // This event carries the path as its value and no document, so the project has to find the entry
  // by path.
  ASSERT_TRUE(Send(KSCmd_DocumentSaved, nullptr, ole::Variant(document->FilePath())));
  EXPECT_TRUE(project->IsDocSaved("Unit 1.kxd"));
  project->AddDocument("Run", Folder() + "Run.kxd", pidDocTypeDatasheetRunMode);
  // A true answer does not mean that a save was recorded: it also comes back for a run mode
  // datasheet, whose status stays unsaved, and for a stencil the project does not hold.
  EXPECT_TRUE(Send(KSCmd_DocumentSaved, nullptr, ole::Variant(Folder() + "Run.kxd")));
  EXPECT_FALSE(project->IsDocSaved("Run.kxd"));
  EXPECT_TRUE(Send(KSCmd_DocumentSaved, nullptr, ole::Variant("/stencils/Pumps.kxs")));
}

TEST_F(ProjectEventsTest, ASaveUnderANewNameFollowsTheDocumentThatBeganIt) {
  auto document = NewDrawing(Folder() + "Unit 1.kxd");
  project->AddDocument("Unit 1", document->FilePath(), pidDocTypeDrawing);
  auto other = NewDrawing();
  // Begins the save and ties it to this document. The matching KSCmd_DocumentSavedAs must name the
  // same one, so other is refused and the list keeps Unit 1.
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentSaveAs, document));
  EXPECT_FALSE(Send(KSCmd_DocumentSavedAs, other));
  EXPECT_EQ(project->GetDrawingList(), std::vector<std::string>{"Unit 1"});

  document->SaveAs(Folder() + "Unit 2.kxd");
  // Still accepted after the refusal, so a stray event does not end the save in progress. The old
  // entry is renamed rather than joined by a second one: the list holds Unit 2 alone, marked as
  // saved.
  ASSERT_TRUE(Send(KSCmd_DocumentSavedAs, document));
  EXPECT_EQ(project->GetDrawingList(), std::vector<std::string>{"Unit 2"});
  EXPECT_TRUE(project->IsDocSaved("Unit 2.kxd"));

  // A stencil the project does not hold: nothing is recorded.
  auto stencil = host->Documents()->Add("kxs");
  ASSERT_TRUE(Send(KSCmd_BeforeDocumentSaveAs, stencil));
  stencil->SaveAs((home.Path() / "Mine.kxs").string());
  EXPECT_TRUE(Send(KSCmd_DocumentSavedAs, stencil));
  // GetDocumentList gives file names with extension, where GetDrawingList gives bare names.
  // Mine.kxs is absent although its event answered true.
  EXPECT_EQ(project->GetDocumentList(), std::vector<std::string>{"Unit 2.kxd"});
}

}  // namespace
}  // namespace ledgery::test
