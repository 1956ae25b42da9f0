// Projects under faults, with real processes: a second host on a project
// another host has open is refused and changes nothing; a new project whose
// creation is killed leaves nothing that opens and nothing in the way of the
// next try; files of another project in the chosen folder are replaced only
// when the user agrees.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/MessageBox.h"
#include "TestSupport/ProjectFixture.h"
#include "TestSupport/ProjectFolder.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloEvents.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"

namespace ledgery::test {
namespace {

using namespace corva;
namespace fs = std::filesystem;
using testsupport::RawDatabase;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A child process of the test, told when to go on and reporting by its exit
// status; the test process stays the one gtest reports from.
class Child {
 public:
  // Runs `body` in the child; it answers whether all went as it should.
  explicit Child(const std::function<bool(Child&)>& body) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) ADD_FAILURE() << "no pipe";
    pid_ = fork();
    if (pid_ == 0) _exit(body(*this) ? 0 : 1);
  }
  ~Child() {
    for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]}) close(fd);
  }
  // In the child: tells the test it is ready, then waits until it may go on.
  void Ready() {
    (void)!write(toParent_[1], "r", 1);
    char byte = 0;
    (void)!read(toChild_[0], &byte, 1);
  }
  // In the test: waits for Ready (false when the child ended first).
  bool WaitReady() {
    close(toParent_[1]);
    toParent_[1] = -1;
    char byte = 0;
    return read(toParent_[0], &byte, 1) == 1;
  }
  void GoOn() { (void)!write(toChild_[1], "g", 1); }
  pid_t Pid() const { return pid_; }
  void Kill() { ::kill(pid_, SIGKILL); }
  // The child's exit: 0 when it reported success, -1 when it was killed.
  int Wait() {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int toParent_[2] = {-1, -1};
  int toChild_[2] = {-1, -1};
};

class ProjectSessionsTest : public testsupport::ProjectFixture {
 protected:
  // The number of registered documents of a project database.
  static std::string Registered(const fs::path& database) {
    return RawDatabase(database).Scalar("SELECT count(*) FROM KSProjectFiles");
  }
  bool HasMessage(const std::string& part) const {
    for (const std::string& text : Messages())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
  // Opens a project file from disk as the solution's start does.
  std::string OpenProjectFile(const fs::path& file) {
    host->Documents()->OpenWithFlags(file.string(), 0);
    return Start("OPEN", file.string());
  }
};

TEST_F(ProjectSessionsTest, ASecondHostIsRefusedAndTheFirstKeepsItsUnsavedWorkAndSavesIt) {
  const fs::path folder = MakeProjectFolder("Plant");
  const fs::path database = folder / "Plant.mdb";
  ProjectFile(folder, "Plant")->Close();
  Child first([&](Child& child) {
    if (OpenProjectFile(folder / "Plant.kxd") != "True") return false;
    if (!project->AddDatasheet("Pump", "Equipment")) return false;
    auto drawing = NewDrawing((folder / "Unit 100.kxd").string());
    project->AddDocument("Unit 100", drawing->FilePath(), pidDocTypeDrawing);
    project->SaveAsDoc(drawing->FilePath(), drawing->FilePath());
    // Work not saved yet: a component of the drawing.
    ledgery->AddRecord("Pump", "{P1}", "Unit 100.kxd", "Page-1", false);
    child.Ready();
    bool complete = false;
    if (!ledgery->IsComplete("Pump", "{P1}", complete)) return false;  // still there
    if (!ledgery->DBCommitCurrent("Unit 100.kxd")) return false;       // saved
    Terminate();
    return Messages().empty();
  });
  ASSERT_TRUE(first.WaitReady());
  const std::string file = ReadAll(database);
  const std::string journal = ReadAll(database.string() + "-wal");

  // The second host: the project file read-only, as a document of the held
  // project; refused with the database's own message, nothing opened.
  driver->OnMessage("is open in another session", forms::vbOK);
  EXPECT_EQ(OpenProjectFile(folder / "Plant.kxd"), "False");
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_TRUE(HasMessage("It opens read-only"));
  EXPECT_TRUE(
      HasMessage("Database file is locked or Read-only.  Please ensure that you have "
                 "write access to the file and restart the project."));
  EXPECT_TRUE(HasMessage(database.string()));
  EXPECT_FALSE(ledgery->Database());
  EXPECT_EQ(ole::ClassRegistry::Instance().GetActiveObject(cProject::kRunningName), nullptr);
  EXPECT_TRUE(ReadAll(database) == file);
  EXPECT_TRUE(ReadAll(database.string() + "-wal") == journal);
  Terminate();

  first.GoOn();
  EXPECT_EQ(first.Wait(), 0);
  RawDatabase raw(database);
  EXPECT_EQ(raw.Scalar("SELECT _RecordID FROM Pump"), "{P1}");
  EXPECT_FALSE(raw.HasTable("_SavedPump"));  // closed as a session ends
}

// A drawing of a project another host has open is that host's, shown there
// or not: opened alone in a second host it is read-only, the holder named,
// and no save reaches its folder; the project's own host opens it to work on.
TEST_F(ProjectSessionsTest, ADrawingOfAProjectAnotherHostHoldsIsReadOnlyThereEvenWhenNotShown) {
  const fs::path folder = MakeProjectFolder("Plant");
  const fs::path drawing = folder / "Unit 100.kxd";
  const fs::path copy = folder / "Unit 100 copy.kxd";
  ProjectFile(folder, "Plant")->Close();
  Child first([&](Child& child) {
    if (OpenProjectFile(folder / "Plant.kxd") != "True") return false;
    auto unit = NewDrawing(drawing.string());
    const bool ownWritable = !unit->ReadOnly();
    unit->Close();
    child.Ready();
    Terminate();
    return ownWritable && Messages().empty();
  });
  ASSERT_TRUE(first.WaitReady());
  const std::string saved = ReadAll(drawing);
  const std::string holder = "process " + std::to_string(first.Pid());
  driver->OnMessage("is open in another session", forms::vbOK);

  auto unit = host->Documents()->OpenWithFlags(drawing.string(), 0);
  EXPECT_TRUE(unit->ReadOnly());
  EXPECT_NE(unit->HeldBy().find(holder), std::string::npos) << unit->HeldBy();
  EXPECT_EQ(Messages().size(), 1u);
  for (const std::string& part : {drawing.string(), (folder / "Plant.mdb").string(), holder,
                                  std::string("It opens read-only")})
    EXPECT_TRUE(HasMessage(part)) << part;
  unit->AddPage();
  const std::function<void()> refused[] = {[&] { unit->Save(); }, [&] { unit->SaveAs(drawing.string()); },
                                           [&] { unit->SaveAs(copy.string()); }};
  for (const auto& save : refused) {
    try {
      save();
      ADD_FAILURE() << "a save into the held project's folder went through";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), tavlo::kErrorHeldOpen);
      EXPECT_NE(e.Description().find(holder), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find("Save it into another folder"), std::string::npos) << e.Description();
    }
  }
  EXPECT_TRUE(ReadAll(drawing) == saved);
  EXPECT_FALSE(fs::exists(copy));
  unit->Close();

  // Once the project is closed the drawing is free here.
  first.GoOn();
  EXPECT_EQ(first.Wait(), 0);
  auto free = host->Documents()->OpenWithFlags(drawing.string(), 0);
  EXPECT_FALSE(free->ReadOnly());
  free->AddPage();
  free->Save();
  EXPECT_FALSE(ReadAll(drawing) == saved);
}

// Where a creation is killed: an event of the host or the system during it.
struct KillPoint {
  const char* what;
  int event;       // 1 project file saved, 2 start document closing, 3 settings announced
  int occurrence;  // the how-manieth event of that kind
};

// Kills its process at one event.
class Killer : public tavlo::TavloEvents, public corva::ICommandNotify {
 public:
  explicit Killer(KillPoint point) : point_(point) {}
  void DocumentSavedAs(const std::shared_ptr<tavlo::TavloDocument>&) override { Seen(1); }
  void BeforeDocumentClose(const std::shared_ptr<tavlo::TavloDocument>&) override { Seen(2); }
  void ContextChanged(std::int32_t areas) override {
    if (areas == KSContextOptionsSettingsChanged) Seen(3);
  }
  bool Execute(std::int32_t, const corva::ICommandDataPtr&, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override {
    return true;
  }
  std::string ClassName() const override { return "Killer"; }

 private:
  void Seen(int event) {
    if (event == point_.event && ++seen_ == point_.occurrence) raise(SIGKILL);
  }
  KillPoint point_;
  int seen_ = 0;
};

TEST_F(ProjectSessionsTest, ACreationKilledAnywhereLeavesNothingThatOpensAndARetryWorks) {
  const KillPoint points[] = {
      {"project file saved", 1, 1},
      {"start document closing", 2, 1},
      {"database opened, form documents not yet copied", 3, 1},
      {"project in place, opening", 3, 2},
  };
  driver->OnMessage("contains other files", forms::vbYes).Always();
  int round = 0;
  for (const bool folderHoldsFiles : {false, true}) {
    for (const KillPoint& point : points) {
      SCOPED_TRACE(std::string(point.what) + (folderHoldsFiles ? ", folder with files" : ""));
      const fs::path folder = home.Path() / ("Killed " + std::to_string(++round));
      if (folderHoldsFiles) WriteAll(folder / "Notes.txt", "the user's");
      Child creation([&](Child&) {
        AnswerDialog((folder / "Unit.kxd").string());
        auto killer = std::make_shared<Killer>(point);
        host->Advise(killer);
        handler->AddNotificationClient(killer, KSCmdGroup_System);
        StartNew();
        return false;  // never reached: killed on the way
      });
      ASSERT_EQ(creation.Wait(), -1);

      const bool complete = point.occurrence == 2;
      EXPECT_EQ(fs::exists(folder / "Unit.kxd"), complete);
      if (complete) {
        // Killed after the last step: the project is whole and opens whole.
        EXPECT_EQ(OpenProjectFile(folder / "Unit.kxd"), "True");
        EXPECT_EQ(Registered(folder / "Unit.mdb"), "10");
      } else {
        EXPECT_FALSE(fs::exists(folder / "Unit.mdb"));
        AnswerDialog((folder / "Unit.kxd").string());
        ASSERT_EQ(StartNew(), "True");
        EXPECT_EQ(Registered(folder / "Unit.mdb"), "10");
        EXPECT_TRUE(fs::exists(folder / "Datasheets" / "Valves.kxt"));
      }
      EXPECT_EQ(fs::exists(folder / "Notes.txt"), folderHoldsFiles);
      EXPECT_FALSE(fs::exists(home.Path() / ("." + folder.filename().string() + ".new")));
      Terminate();
      Restart();
    }
  }
}

TEST_F(ProjectSessionsTest, AMoveCutShortBeforeTheProjectFileIsTakenBackByTheNextTry) {
  // Killed moving into a folder with files: the database and a list are in
  // place, the project file is still in the scratch folder with its note.
  const fs::path folder = home.Path() / "Busy";
  const fs::path scratch = home.Path() / ".Busy.new";
  WriteAll(folder / "Notes.txt", "the user's");
  fs::copy_file(testsupport::TemplateDatabase(), folder / "Unit.mdb");
  WriteAll(folder / "Lists" / "Line List.kxt", "moved in");
  WriteAll(scratch / "Unit.kxd", "not moved yet");
  WriteAll(scratch / ".moving", "Unit");
  driver->OnMessage("contains other files", forms::vbYes);
  driver->OnMessage("already exists", forms::vbYes);
  AnswerDialog((folder / "Unit.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  EXPECT_FALSE(HasMessage("already holds the files of a project"));
  EXPECT_EQ(Registered(folder / "Unit.mdb"), "10");
  EXPECT_EQ(ReadAll(folder / "Notes.txt"), "the user's");
  EXPECT_FALSE(fs::exists(scratch));
}

TEST_F(ProjectSessionsTest, AFolderOfAnotherProjectKeepsItsFormDocumentsUnlessTheUserAgrees) {
  const fs::path folder = home.Path() / "Shared";
  WriteAll(folder / "Project Information.kxt", "the other project's");
  WriteAll(folder / "Datasheets" / "Valves.kxt", "the other project's");
  driver->OnMessage("contains other files", forms::vbYes);
  driver->OnMessage("Project Information.kxt already exists", forms::vbNo);
  driver->OnMessage("Valves.kxt already exists", forms::vbYes);
  AnswerDialog((folder / "Unit.kxd").string());
  ASSERT_EQ(StartNew(), "True");

  EXPECT_TRUE(HasMessage((folder / "Project Information.kxt").string() + " already exists."));
  EXPECT_TRUE(HasMessage("Do you want to replace it?"));
  EXPECT_EQ(ReadAll(folder / "Project Information.kxt"), "the other project's");
  EXPECT_NE(ReadAll(folder / "Datasheets" / "Valves.kxt"), "the other project's");
  // The project has what it placed, not what it left alone.
  EXPECT_EQ(project->GetDocType("Datasheets/Valves.kxt"), pidDocTypeDatasheet);
  EXPECT_TRUE(project->GetDocListByType(pidDocTypeProjectInformation).empty());
  EXPECT_EQ(Registered(folder / "Unit.mdb"), "9");
  // Only the two files that were there were asked about.
  int asked = 0;
  for (const std::string& text : Messages())
    if (text.find("already exists.") != std::string::npos) ++asked;
  EXPECT_EQ(asked, 2);
}

TEST_F(ProjectSessionsTest, ADrawingNeverSavedIsSavedAtTheEndUnderTheNameTheUserGives) {
  const struct {
    const char* what;
    const char* chosen;      // the file given in the save dialog, nullptr for Cancel
    bool exists;             // another file is there already
    std::int32_t replace;    // the answer to "already exists"
  } cases[] = {
      {"a new file", "Unit 200.kxd", false, forms::vbNo},
      {"a name without extension", "Unit 300", false, forms::vbNo},
      {"another file, kept", "Other.kxd", true, forms::vbNo},
      {"another file, replaced", "Other.kxd", true, forms::vbYes},
      {"cancelled", nullptr, false, forms::vbNo},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = home.Path() / ("Ended " + std::to_string(++round));
    const fs::path working = home.Path() / ("Working " + std::to_string(round));
    fs::create_directories(working);
    driver->OnMessage("contains other files", forms::vbYes);
    AnswerDialog((folder / "Unit.kxd").string());
    ASSERT_EQ(StartNew(), "True");
    ASSERT_TRUE(Send(KSCmd_RecognizeOpenDocs, nullptr, ole::Variant("NEW")));
    const std::string name = host->CurrentDocument()->Name();
    host->SetCurrentFolder(working.string());
    std::string chosen = c.chosen ? (folder / c.chosen).string() : "";
    if (chosen.size() > 4 && chosen.substr(chosen.size() - 4) != ".kxd") chosen += ".kxd";
    if (c.exists) WriteAll(chosen, "another project's drawing");
    driver->OnMessage("Save changes to '" + name + "'?", forms::vbYes);
    std::string offered;
    driver->OnFileDialog("Save As", [&](const forms::FileDialogRequest& request) {
      offered = request.initDir + "|" + request.fileName;
      return c.chosen ? forms::FileDialogAnswer::Files({(folder / c.chosen).string()})
                      : forms::FileDialogAnswer::Cancel();
    });
    if (c.exists) driver->OnMessage("already exists", c.replace);
    Terminate();
    // The dialog opened on the project folder, with the drawing's name.
    EXPECT_EQ(offered, folder.string() + "/|" + name);
    // Nothing goes into the working folder, whatever the answer.
    EXPECT_TRUE(fs::is_empty(working));
    EXPECT_FALSE(fs::exists(folder / name));
    if (c.exists) {
      EXPECT_EQ(ReadAll(chosen) == "another project's drawing", c.replace == forms::vbNo);
    } else if (c.chosen) {
      EXPECT_TRUE(fs::exists(chosen));
    }
    Restart();
  }
}

// Where a save of a drawing is killed.
enum class SaveStep { kBeforeSave, kWritingFile, kFileInPlace, kSaveRecorded };

TEST_F(ProjectSessionsTest, ASaveKilledAtAnyStepLeavesEveryComponentOfTheDrawingWithItsRecord) {
  const struct {
    const char* what;
    SaveStep step;
    bool newFile;  // the drawing on disk is the one of the killed save
  } points[] = {
      {"before the save", SaveStep::kBeforeSave, false},
      {"writing the file", SaveStep::kWritingFile, false},
      {"file in place, the save not yet recorded", SaveStep::kFileInPlace, true},
      {"save recorded", SaveStep::kSaveRecorded, true},
  };
  driver->OnMessage("Recovering data from last saved versions.", forms::vbOK).Always();
  int round = 0;
  for (const auto& point : points) {
    SCOPED_TRACE(point.what);
    const std::string name = "Plant " + std::to_string(++round);
    const fs::path folder = MakeProjectFolder(name);
    ProjectFile(folder, name)->Close();
    const fs::path file = folder / "Unit 100.kxd";
    // A component: a shape whose text is its record's key, and the record.
    const auto addComponent = [&](const std::shared_ptr<tavlo::TavloDocument>& drawing,
                                  const std::string& guid) {
      drawing->Pages()->Item(ole::Variant(1))->DrawRectangle(0, 0, 1, 1)->SetText(guid);
      ledgery->AddRecord("Pump", guid, "Unit 100.kxd", "Page-1", false);
    };
    Child session([&](Child& child) {
      if (OpenProjectFile(folder / (name + ".kxd")) != "True") return false;
      if (!project->AddDatasheet("Pump", "Equipment")) return false;
      auto drawing = NewDrawing(file.string());
      project->AddDocument("Unit 100", drawing->FilePath(), pidDocTypeDrawing);
      addComponent(drawing, "{P1}");
      drawing->Save();
      if (!Send(KSCmd_DocumentSaved, nullptr, ole::Variant(file.string()))) return false;
      // Work since: one component deleted, two added, one with a long text,
      // so that the file is more than a pipe holds.
      ledgery->DeleteRecord("Pump", "{P1}");
      drawing->Pages()->Item(ole::Variant(1))->Shapes()->Item(ole::Variant(1))->Delete();
      addComponent(drawing, "{P2}");
      addComponent(drawing, "{P3}");
      drawing->Pages()->Item(ole::Variant(1))->DrawRectangle(2, 2, 3, 3)->SetText(
          std::string(200000, 'x'));
      child.Ready();
      if (point.step == SaveStep::kBeforeSave) raise(SIGKILL);
      drawing->Save();
      if (point.step == SaveStep::kFileInPlace) raise(SIGKILL);
      Send(KSCmd_DocumentSaved, nullptr, ole::Variant(file.string()));
      raise(SIGKILL);
      return false;
    });
    ASSERT_TRUE(session.WaitReady());
    if (point.step == SaveStep::kWritingFile) {
      // The file is written through a pipe that nobody empties: the session
      // is killed with half of it written.
      const std::string writing = file.string() + ".~writing";
      ASSERT_EQ(mkfifo(writing.c_str(), 0644), 0);
      session.GoOn();
      const int reader = ::open(writing.c_str(), O_RDONLY);
      session.Kill();
      ASSERT_EQ(session.Wait(), -1);
      ::close(reader);
      fs::remove(writing);
    } else {
      session.GoOn();
      ASSERT_EQ(session.Wait(), -1);
    }

    ASSERT_EQ(OpenProjectFile(folder / (name + ".kxd")), "True");
    auto drawing = host->Documents()->OpenWithFlags(file.string(), 0);
    std::vector<std::string> shapes;
    for (const auto& shape : drawing->Pages()->Item(ole::Variant(1))->TopShapes())
      if (shape->Text().size() < 10) shapes.push_back(shape->Text());
    const std::vector<std::string> expected =
        point.newFile ? std::vector<std::string>{"{P2}", "{P3}"} : std::vector<std::string>{"{P1}"};
    EXPECT_EQ(shapes, expected);
    // Every component of the drawing has its record, and no record is left without one.
    EXPECT_EQ(RawDatabase(folder / (name + ".mdb"))
                  .Scalar("SELECT group_concat(_RecordID) FROM (SELECT _RecordID FROM Pump WHERE "
                          "_DocumentName = 'Unit 100.kxd' ORDER BY _RecordID)"),
              point.newFile ? "{P2},{P3}" : "{P1}");
    drawing->Close();
    Terminate();
    Restart();
  }
}

}  // namespace
}  // namespace ledgery::test
