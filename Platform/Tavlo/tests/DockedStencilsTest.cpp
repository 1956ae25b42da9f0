// The stencils docked in a drawing window travel with its document: saved
// with it, opened and docked again when it is opened with a window or when
// a new document is made from it, each looked for beside the document, then
// where a bare name is looked for, then where it was saved; a stencil found
// nowhere is left out and the document opens all the same.
#include <fstream>

#include "HostFixture.h"
#include "Tavlo/DocumentWriter.h"
#include "Tavlo/Documents/AtomicFile.h"
#include "Tavlo/TavloDocuments.h"

namespace tavlo::testing {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

class DockedStencilsTest : public HostFixture {
 protected:
  // A stencil file with one master, saved at `path`; it is closed again.
  void WriteStencil(const fs::path& path) {
    fs::create_directories(path.parent_path());
    auto stencil = app->Documents()->Add("kxs");
    stencil->Masters()->Add("Field shape")->Drawing()->DrawRectangle(0, 0, 1, 1);
    stencil->SaveAs(path.string());
    stencil->Close();
  }

  // A new drawing with the stencils docked in its window, saved at `path`; everything is closed then.
  void SaveDocked(const Paths& stencils, const fs::path& path) {
    const auto drawing = app->Documents()->Add("");
    for (const std::string& stencil : stencils) (void)app->Documents()->OpenWithFlags(stencil, kOpenDocked);
    drawing->SaveAs(path.string());
    CloseAll();
  }

  void CloseAll() {
    while (app->Documents()->Count() > 0) app->Documents()->Item(ole::Variant(std::int32_t{1}))->Close();
  }

  Paths Docked() const { return app->CurrentWindow()->DockedStencilNames().ToStrings(); }

  bool IsOpen(const std::string& path) const {
    for (const auto& document : app->DocumentList())
      if (document->FilePath() == path) return true;
    return false;
  }
};

TEST_F(DockedStencilsTest, ADrawingOpensAgainWithItsStencilsDockedInItsWindowInTheirOrder) {
  const fs::path folder = TempFolder();
  const std::string first = (folder / "stencils" / "Valves.kxs").string();
  const std::string second = (folder / "stencils" / "Lines.kxs").string();
  WriteStencil(first);
  WriteStencil(second);
  const std::string drawing = (folder / "Plant.kxd").string();
  SaveDocked({first, second, first}, drawing);  // docked twice, recorded once
  EXPECT_NE(AtomicFile::Read(drawing).find("<docked-stencils>"), std::string::npos);

  events->Clear();
  const auto opened = app->Documents()->OpenWithFlags(drawing, 0);
  EXPECT_EQ(app->CurrentDocument(), opened);
  EXPECT_EQ(Docked(), (Paths{first, second}));
  EXPECT_TRUE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  // The stencils are open and docked by the time the drawing is announced.
  EXPECT_EQ(events->Only("DocumentOpened"),
            (Paths{"DocumentOpened Valves.kxs", "DocumentOpened Lines.kxs", "DocumentOpened Plant.kxd"}));

  // Saved again unchanged, the file is the same bytes.
  const std::string before = AtomicFile::Read(drawing);
  opened->Save();
  EXPECT_EQ(AtomicFile::Read(drawing), before);
}

TEST_F(DockedStencilsTest, AStencilIsFoundBesideTheDocumentThenByItsNameThenWhereItWas) {
  struct Case {
    const char* what;
    bool beside, searched, saved;
    const char* found;  // "" = left out
  };
  const Case cases[] = {
      {"beside the drawing first", true, true, true, "beside"},
      {"in a searched folder before where it was", false, true, true, "searched"},
      {"where it was saved", false, false, true, "saved"},
      {"nowhere: left out", false, false, false, ""},
  };
  const fs::path top = TempFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = top / c.what;
    const fs::path saved = folder / "kept" / "Forms.kxs";
    const fs::path beside = folder / "project" / "Forms.kxs";
    const fs::path searched = folder / "content" / "Forms.kxs";
    const fs::path drawing = folder / "project" / "Plant.kxd";
    WriteStencil(saved);
    fs::create_directories(drawing.parent_path());
    SaveDocked({saved.string()}, drawing);
    app->SetContentPaths((folder / "content").string());
    if (c.beside) WriteStencil(beside);
    if (c.searched) WriteStencil(searched);
    if (!c.saved) fs::remove(saved);

    const auto opened = app->Documents()->OpenWithFlags(drawing.string(), 0);
    const std::string found = std::string(c.found) == "beside"     ? beside.string()
                              : std::string(c.found) == "searched" ? searched.string()
                              : std::string(c.found) == "saved"    ? saved.string()
                                                                   : std::string();
    EXPECT_EQ(Docked(), found.empty() ? Paths{} : Paths{found});
    EXPECT_EQ(app->Documents()->Count(), found.empty() ? 1 : 2);
    EXPECT_EQ(app->CurrentDocument(), opened);
    CloseAll();
  }
}

TEST_F(DockedStencilsTest, ATemplateDocksItsStencilsInEveryDocumentMadeFromIt) {
  const fs::path folder = TempFolder();
  const std::string stencil = (folder / "List.kxs").string();
  WriteStencil(stencil);
  const std::string form = (folder / "New List.kxt").string();
  SaveDocked({stencil}, form);

  const auto made = app->Documents()->Add(form);
  EXPECT_TRUE(made->IsUntitled());
  EXPECT_EQ(Docked(), Paths{stencil});
  // A second document from the template docks the stencil open already, without a second copy of it.
  const auto second = app->Documents()->Add(form);
  EXPECT_EQ(app->CurrentDocument(), second);
  EXPECT_EQ(Docked(), Paths{stencil});
  EXPECT_EQ(app->Documents()->Count(), 3);

  // The new document saved keeps the stencil, and brings it when opened
  // later, from a folder of its own (the stencil found by its name).
  app->SetContentPaths(folder.string());
  const std::string list = (folder / "Lists" / "Pump List.kxt").string();
  fs::create_directories(folder / "Lists");
  made->SaveAs(list);
  CloseAll();
  (void)app->Documents()->OpenWithFlags(list, 0);
  EXPECT_EQ(Docked(), Paths{stencil});
}

TEST_F(DockedStencilsTest, AMissingOrDamagedStencilIsLeftOutAndTheOthersStillDock) {
  const fs::path folder = TempFolder();
  const std::string gone = (folder / "Gone.kxs").string();
  const std::string damaged = (folder / "Damaged.kxs").string();
  const std::string kept = (folder / "Kept.kxs").string();
  for (const std::string& path : {gone, damaged, kept}) WriteStencil(path);
  const std::string drawing = (folder / "Plant.kxd").string();
  SaveDocked({gone, damaged, kept}, drawing);
  fs::remove(gone);
  std::ofstream(damaged, std::ios::trunc) << "not a stencil";

  const auto opened = app->Documents()->OpenWithFlags(drawing, 0);
  EXPECT_EQ(app->CurrentDocument(), opened);
  EXPECT_EQ(Docked(), Paths{kept});
  EXPECT_EQ(app->Documents()->Count(), 2);
  // Saved now, the file records only what is docked.
  opened->Save();
  CloseAll();
  WriteStencil(gone);  // back in place, but no longer recorded
  (void)app->Documents()->OpenWithFlags(drawing, 0);
  EXPECT_EQ(Docked(), Paths{kept});
}

TEST_F(DockedStencilsTest, AFileWithoutTheRecordOpensWithNoStencilAndABrokenRecordIsRefused) {
  const fs::path folder = TempFolder();
  // A document with nothing docked is written as before: no record at all.
  const std::string plain = DocumentWriter::ToXml(*doc);
  EXPECT_EQ(plain.find("docked-stencils"), std::string::npos);
  const fs::path old = folder / "Old.kxd";
  std::ofstream(old, std::ios::binary) << plain;
  CloseAll();
  (void)app->Documents()->OpenWithFlags(old.string(), 0);
  EXPECT_EQ(Docked(), Paths{});
  EXPECT_EQ(app->Documents()->Count(), 1);

  std::string broken = plain;
  broken.insert(broken.rfind("</tavlo-document>"), "<docked-stencils><stencil/></docked-stencils>");
  const fs::path bad = folder / "Bad.kxd";
  std::ofstream(bad, std::ios::binary) << broken;
  EXPECT_EQ(ErrorOf([&] { app->Documents()->OpenWithFlags(bad.string(), 0); }), kErrorBadFile);
  EXPECT_EQ(app->Documents()->Count(), 1);
}

TEST_F(DockedStencilsTest, AStencilOpenAlreadyDocksInTheDrawingWindowWhichStaysCurrent) {
  const fs::path folder = TempFolder();
  const std::string stencil = (folder / "Forms.kxs").string();
  WriteStencil(stencil);
  (void)app->Documents()->OpenWithFlags(stencil, 0);  // open in a window of its own
  window->Activate();
  ASSERT_EQ(app->CurrentWindow(), window);
  (void)app->Documents()->OpenWithFlags(stencil, kOpenDocked);
  EXPECT_EQ(app->CurrentWindow(), window);
  EXPECT_EQ(Docked(), Paths{stencil});
  EXPECT_EQ(app->Documents()->Count(), 2);
}

// A docked stencil is shown inside its drawing window: when the window in
// front closes, the drawing window comes forward, not the stencil's.
TEST_F(DockedStencilsTest, ClosingTheWindowInFrontBringsTheDrawingForwardNotItsDockedStencil) {
  const fs::path folder = TempFolder();
  const std::string form = (folder / "Form.kxt").string();
  const std::string stencil = (folder / "List.kxs").string();
  WriteStencil(stencil);
  SaveDocked({stencil}, form);
  const auto made = app->Documents()->Add(form);
  const auto front = app->Documents()->Add("");  // another drawing, as a based-on form is opened
  front->Close();
  EXPECT_EQ(app->CurrentDocument(), made);
  // A stencil in a window of its own comes forward as before.
  CloseAll();
  (void)app->Documents()->OpenWithFlags(stencil, 0);
  const auto last = app->Documents()->Add("");
  last->Close();
  EXPECT_EQ(app->CurrentWindow()->Document()->FilePath(), stencil);
}

TEST_F(DockedStencilsTest, ADocumentWhoseWindowClosedStillSavesTheStencilsItHadDocked) {
  const fs::path folder = TempFolder();
  const std::string stencil = (folder / "Forms.kxs").string();
  WriteStencil(stencil);
  window->Activate();
  (void)app->Documents()->OpenWithFlags(stencil, kOpenDocked);
  window->Close();
  const std::string drawing = (folder / "Plant.kxd").string();
  doc->SaveAs(drawing);
  CloseAll();
  (void)app->Documents()->OpenWithFlags(drawing, 0);
  EXPECT_EQ(Docked(), Paths{stencil});
}

}  // namespace
}  // namespace tavlo::testing
