// CadImport: every block of every CAD file that
// the files page listed becomes a master of a new converted stencil, made
// by the CAD converter (called late bound, by member name), and one wizard
// shape per master; a file without blocks becomes one master named after
// the file.
#include "FormbayDLL/Wizard/CadImport.h"

#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/Dispatch.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Wizard/frm3Files.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace formbay {
namespace {

using ole::Variant;

constexpr const char* kWhere = "CConversionWizard.ImportCadFiles";
constexpr std::int32_t kDwgFamily = 1;  // the converter's format code of DWG and DXF files
// The import's stencil is the wizard's own and never saved by it: the end
// of the run closes it without asking, unless the conversion saved it.
constexpr std::int32_t kEndCloseUnsaved = 3;
// What the converter may leave behind, by the start of a master's key name.
constexpr std::string_view kBlankMasters[] = {"DWGConvertBlankMaster", "DGNConvertBlankMaster"};

std::shared_ptr<tavlo::TavloMaster> MasterOf(const Variant& made) {
  auto master = std::dynamic_pointer_cast<tavlo::TavloMaster>(made.ToObject());
  if (!master) ole::Raise(ole::rt::kObjectNotSet, kWhere, "The CAD converter made no master.");
  return master;
}

// One wizard shape for a master the converter made from a drawing.
void AddShape(WizardState& s, const ole::DispatchPtr& drawing, const std::shared_ptr<tavlo::TavloMaster>& master) {
  std::vector<Variant> format(1);
  ole::CallByName(drawing, "Format", ole::kPropertyGet, format);
  const auto cw = s.Model.WizardShapes->Add();
  cw->TavloMaster = master;
  cw->TavloShape = master->Shapes()->Item(Variant(1));
  cw->FileType = format[0].ToInt32() == kDwgFamily ? kCWFromDwgFamily : kCWFromOtherCad;
  cw->Name = master->Name();
  cw->NameU = master->Name();
  cw->ReadProps = false;
}

// Opens one file and makes a master of each of its blocks, or of the whole
// drawing when it has none.
void ImportFile(const DialogsPart& part, WizardState& s, const std::string& path) {
  s.Files.CurrentCadDrawing = ole::RequireObject(ole::CallMethod(s.Start.CadConverterObject, "Open", {Variant(path)}).ToObject());
  const ole::DispatchPtr drawing = s.Files.CurrentCadDrawing;
  ole::PutProperty(drawing, "Mode", Variant(std::int32_t{0}));
  ole::PutProperty(drawing, "Units", Variant(s.Files.CadUnits));
  ole::PutProperty(drawing, "Scale", Variant(s.Files.CadScale));
  const ole::DispatchPtr blocks = ole::RequireObject(ole::GetProperty(drawing, "Blocks").ToObject());
  const std::int32_t count = ole::GetProperty(blocks, "Count").ToInt32();
  for (std::int32_t i = 1; i <= count; ++i) {
    std::vector<Variant> index{Variant(i)};
    const ole::DispatchPtr block = ole::RequireObject(ole::CallByName(blocks, "Item", ole::kPropertyGet, index).ToObject());
    std::vector<Variant> made(1);
    ole::CallByName(block, "AsMaster", ole::kMethod, made);
    AddShape(s, drawing, MasterOf(made[0]));
  }
  if (count > 0) return;
  const auto master = MasterOf(ole::CallMethod(drawing, "AsMaster"));
  const std::string name =
      ole::ProperCase(part.FileSystem().GetBaseName(ole::GetProperty(drawing, "FileName").ToString()));
  master->SetKeyName(name);
  master->SetName(name);
  AddShape(s, drawing, master);
}

bool IsBlankLeftover(const tavlo::TavloMaster& master) {
  for (const std::string_view start : kBlankMasters)
    if (master.KeyName().compare(0, start.size(), start) == 0) return true;
  return false;
}

}  // namespace

CadImport::CadImport(std::shared_ptr<WizardState> state)
    : DialogsPart(state->ContextRef()), state_(std::move(state)) {}

std::vector<std::string> CadImport::SplitFileList(const std::string& fileList) {
  std::vector<std::string> items;
  std::size_t from = 0;
  for (std::size_t at; (at = fileList.find('?', from)) != std::string::npos; from = at + 1)
    items.push_back(fileList.substr(from, at - from));
  items.push_back(fileList.substr(from));
  if (items.size() == 1) return items;
  std::vector<std::string> paths;
  for (std::size_t k = 1; k < items.size(); ++k) paths.push_back(frm3Files::InFolder(items[0], items[k]));
  return paths;
}

bool CadImport::ImportCadFiles(const std::string& converterError) {
  WizardState& s = *state_;
  tavlo::TavloApplication& host = AppTavlo();
  const ole::ScopedValue<std::int32_t> importSetting(host.ImportSetting, 0);
  const corva::EventsIgnored ignored(CommandHandler(), "", "SCW");

  std::string reading;  // the file being read, "" between files
  try {
    s.Model.WizardShapes->Clear();
    if (!s.Start.CadConverterObject)
      ole::Raise(ole::rt::kCantCreateObject, kWhere,
                 converterError.empty() ? "The CAD converter is not available." : converterError);
    ole::CallMethod(s.Start.CadConverterObject, "Reset", {Variant(std::int32_t{0})});

    s.Conversion.ConvertedStencil = host.Documents()->Add("kxs");
    const Variant path(s.Conversion.ConvertedStencil->FilePath());
    if (!s.Stencil.WizardDocuments.Exists(path)) s.Stencil.WizardDocuments.Add(path, Variant(kEndCloseUnsaved));
    // The converter puts its masters in the document of the active window.
    const auto window = s.Conversion.ConvertedStencil->OpenWindow();
    window->Activate();

    for (const std::string& file : SplitFileList(s.Files.SourceFile)) {
      reading = file;
      ImportFile(*this, s, file);
    }
    reading.clear();
    window->Close();

    const auto masters = s.Conversion.ConvertedStencil->Masters();
    for (std::int32_t i = 1; i <= masters->Count();) {
      const auto master = masters->Item(Variant(i));
      if (IsBlankLeftover(*master))
        master->Delete();  // the next master moves up to this place
      else
        ++i;
    }
  } catch (const std::exception& e) {
    const std::string message =
        reading.empty()
            ? LoadResString(str::kUnexpectedConversionError) + "\r\n" + DescriptionOf(e)
            : LoadResString(str::kFileNotConvertible) + reading + "\r\n" + DescriptionOf(e);
    LogItem(KSLogTypeError, message, ole::CauseDetails(kWhere, e));
    (void)ShowMessage(message, corva::kMbExclamation, s.Start.WizardTitle);
    return false;
  }
  return true;
}

}  // namespace formbay
