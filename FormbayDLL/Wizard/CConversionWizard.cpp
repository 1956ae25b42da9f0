/*
 * Runs one wizard from its first page to the closing of its documents. StartWizard prepares the
 * shared state and hands over to a page loop, in which each page answers with the number of the
 * next page or with a code for Back, Convert or Cancel. The pages, the source readers, the CAD
 * import and the apply step all work on the same WizardState, so what one leaves there the next
 * one uses. Convert and Cancel are the ways out of the loop without an error. On every way out of
 * the loop EndRun is called, and it needs the state of the run still in place.
 */
#include "FormbayDLL/Wizard/CConversionWizard.h"

#include <charconv>
#include <optional>

#include "Automation/AutomationError.h"
#include "Automation/ClassRegistry.h"
#include "Automation/Locale.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Common/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/FormbayStrings.h"
#include "FormbayDLL/Wizard/frm1Start.h"
#include "FormbayDLL/Wizard/frm2Source.h"
#include "FormbayDLL/Wizard/frm3Files.h"
#include "FormbayDLL/Wizard/frm4Stencil.h"
#include "FormbayDLL/Wizard/frm5Datasheets.h"
#include "FormbayDLL/Wizard/frm6Fields.h"
#include "FormbayDLL/Wizard/frm7Finish.h"
#include "Forms/Core/Desktop.h"

namespace formbay {
namespace {

constexpr std::int16_t kCadFormatOther = 2;  // the converter's format family of DGN and CEL files

// A position as the decimal text of a single-precision number, written and
// read in the invariant form, so that a change of the user's locale does
// not move the wizard.
std::string PositionText(float value) {
  char digits[32];
  // Seven significant digits drop the noise that widening to double brings in: 4320.1f widens to
  // 4320.10009765625, but is written as 4320.1 and read back as that double.
  const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 7);
  double rounded = value;
  std::from_chars(digits, written.ptr, rounded);
  return ole::FormatNumber(rounded, ole::Locale::Invariant());
}

std::optional<float> PositionValue(const std::string& text) {
  const auto number = ole::ParseNumber(text, ole::Locale::Invariant());
  if (!number) return std::nullopt;
  return static_cast<float>(*number);
}

struct PositionKeys {
  const char* bottom;
  const char* right;
};
// Loading and saving both take their keys from here, so the two wizards each remember their own
// position.
PositionKeys KeysOf(bool wizardMode) {
  return wizardMode ? PositionKeys{"SCWBottom", "SCWRight"} : PositionKeys{"ADWBottom", "ADWRight"};
}

}  // namespace

// The three parts share state_, so it must be built before them; the order of the members in the
// class ensures this, not the order written here.
CConversionWizard::CConversionWizard(DialogsContextRef context)
    : DialogsPart(std::move(context)), state_(std::make_shared<WizardState>(ContextRef())), sources_(state_), cadImport_(state_), apply_(state_) {}

CConversionWizard::~CConversionWizard() = default;

WizardPage* CConversionWizard::Page(std::int16_t number) const {
  if (number < 1 || number > 7) return nullptr;
  return pages_[static_cast<std::size_t>(number - 1)].get();
}

void CConversionWizard::MakeCadConverter() {
  // Set before the attempt, so that StartWizard does not try again on later runs after a failure.
  converterMade_ = true;
  try {
    ole::DispatchPtr converter = ole::CreateObject(kCadConverter);
    std::vector<ole::Variant> args{ole::Variant(kCadFormatOther), ole::Variant(false)};
    ole::CallByName(converter, "Supports", ole::kMethod, args);
    state_->Start.CadConverterObject = std::move(converter);
    // Supports gives its answer through its second argument, so the value is read back from args
    // after the call.
    state_->Start.DgnSupported = args[1].ToBool();
  } catch (const std::exception& e) {
    // The wizards work without it; the CAD import then reports that it cannot run.
    state_->Start.CadConverterObject.reset();
    state_->Start.DgnSupported = false;
    // Kept for ImportCadFiles, which shows it as the reason when a CAD import is started without a
    // converter.
    converterError_ = DescriptionOf(e);
    LogItem(KSLogTypeError, "Could not create the CAD converter " + std::string(kCadConverter),
            ole::CauseDetails("CConversionWizard.MakeCadConverter", e));
  }
}

void CConversionWizard::StartWizard(std::int16_t inWizardMode) {
  WizardState& s = *state_;
  if (!converterMade_) MakeCadConverter();
  // Comes before LoadWizardPosition, which chooses its keys by the state's WizardMode.
  s.StartRun(inWizardMode != 0);
  float bottom = 0;
  float right = 0;
  LoadWizardPosition(bottom, right);
  visited_.clear();
  sources_.LoadDatasheetList();
  std::int16_t last = WizardPage::kCancel;
  try {
    last = RunPages(bottom, right);
  } catch (...) {
    // The run ends as after Cancel, and the error goes on to the command client.
    try {
      // Guarded separately, so that a standard exception while cleaning up is logged and the error
      // that broke the run is the one rethrown.
      EndRun(false, bottom, right);
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, "Error ending the conversion wizard",
              ole::CauseDetails("CConversionWizard.StartWizard", e));
    }
    throw;
  }
  EndRun(last == WizardPage::kConvert, bottom, right);
}

std::int16_t CConversionWizard::RunPages(float& bottom, float& right) {
  WizardState& s = *state_;
  std::int16_t next = 1;
  // A reading that failed shows its page again with the record of pages as
  // it was before the page was shown.
  const auto stay = [&](std::int16_t page) {
    // The digit is taken off because ShowPage appends it again when the page is shown once more.
    next = page;
    visited_.pop_back();
  };
  for (;;) {
    switch (next) {
      case 1:
        ShowPage(1, bottom, right, next);
        s.Stencil.StencilListsFilled = false;
        break;
      case 2:
        ShowPage(2, bottom, right, next);
        // The source is read only on the way forward to page 5 and only if it changed; Back and
        // Cancel skip the reading.
        if (next == 5 && s.Source.SourceChanged && !sources_.ReadSelectedShapes()) stay(2);
        s.Stencil.StencilListsFilled = false;
        break;
      case 3:
        ShowPage(3, bottom, right, next);
        if (next == 5 && s.Source.SourceChanged && !cadImport_.ImportCadFiles(converterError_)) stay(3);
        break;
      case 4:
        sources_.GetStencils();
        ShowPage(4, bottom, right, next);
        if (next == 5 && s.Source.SourceChanged && !sources_.ReadSourceMasters()) {
          stay(4);
          // Set again so that the next step forward from page 4 does not skip the reading that
          // just failed.
          s.Source.SourceChanged = true;
        }
        break;
      case 5:
        ShowPage(5, bottom, right, next);
        if (next == 6) sources_.MatchPropertiesToFields();
        break;
      case 6:
      case 7:
        // The page number is passed by value, so the page can overwrite next with its answer while
        // it is shown.
        ShowPage(next, bottom, right, next);
        break;
      case WizardPage::kBack:
        if (visited_.size() < 2) ole::Raise(ole::rt::kInvalidCall, "CConversionWizard.StartWizard", "There is no page to go back to.");
        // The last digit is the page being left, the one before it the target. Both are removed
        // because ShowPage appends the target again: from "1245" next becomes 4, the record
        // shrinks to "12" and then grows to "124".
        next = static_cast<std::int16_t>(visited_[visited_.size() - 2] - '0');
        visited_.resize(visited_.size() - 2);
        break;
      case WizardPage::kConvert:
        if (Convert()) return next;
        (void)ShowMessage(LoadResString(str::kTaskNotCompleted), corva::kMbExclamation,
                          s.Start.WizardTitle);
        // After a failed conversion the page shown last comes up again: "12567" gives page 7 and
        // leaves "1256" until ShowPage adds the 7.
        next = static_cast<std::int16_t>(visited_.back() - '0');
        visited_.pop_back();
        break;
      case WizardPage::kCancel:
        return next;
      default:
        ole::Raise(ole::rt::kInvalidCall, "CConversionWizard.StartWizard",
                   "A wizard page answered " + std::to_string(next) + ".");
    }
  }
}

// A page is made at its first showing and the same object is shown again until UnloadPages drops
// it.
WizardPage& CConversionWizard::ShowPage(std::int16_t number, float& bottom, float& right, std::int16_t& next) {
  visited_ += static_cast<char>('0' + number);
  auto& page = pages_[static_cast<std::size_t>(number - 1)];
  if (!page) {
    switch (number) {
      case 1: page = forms::Form::New<frm1Start>(state_); break;
      case 2: page = forms::Form::New<frm2Source>(state_); break;
      case 3: page = forms::Form::New<frm3Files>(state_); break;
      case 4: page = forms::Form::New<frm4Stencil>(state_); break;
      case 5: page = forms::Form::New<frm5Datasheets>(state_); break;
      case 6: page = forms::Form::New<frm6Fields>(state_); break;
      default: page = forms::Form::New<frm7Finish>(state_); break;
    }
  }
  page->DisplayForm(bottom, right, next);
  return *page;
}

bool CConversionWizard::Convert() {
  const WizardState& s = *state_;
  if (!engine_) engine_ = Context().Factory.ConvertShapes();
  // The engine works on this run's shapes, datasheets and documents.
  engine_->SetWizardState(state_);
  if (!engine_->ConvertShapes()) return false;
  if (s.Source.SourceKind == kCWSourceSelection) {
    // Released before the shapes on the page are deleted and replaced; the next conversion gets an
    // engine from the factory again.
    engine_.reset();
    return apply_.ReplaceSelectedShapes();
  }
  // Only Assign Datasheets on a drawing has more to do here; for the other sources the run is
  // complete once the engine succeeds.
  if (!s.Start.WizardMode && s.Source.SourceKind == kCWSourceDrawing) return apply_.ApplyDatasheetsToDrawing();
  return true;
}

// The state's own EndRun comes last, because the steps before it still read the document list, the
// title and the wizard mode.
void CConversionWizard::EndRun(bool completed, float bottom, float right) {
  WizardState& s = *state_;
  // The flag decides about a source drawing marked to be kept: after a conversion it goes on the
  // close list, after a cancel it is closed at once.
  apply_.CloseWizardDocuments(!completed);
  if (completed) {
    (void)ShowMessage(LoadResString(s.Start.WizardMode ? str::kShapeConversionFinished
                                                       : str::kAssignmentsUpdated),
                      corva::kMbInformation, s.Start.WizardTitle);
    CommandHandler().DoCommand(corva::KSCmd_RefreshExplorer, nullptr, corva::KS_DoLast);
  }
  SaveWizardPosition(bottom, right);
  UnloadPages();
  s.EndRun();
}

void CConversionWizard::UnloadPages() {
  for (auto& page : pages_) {
    if (page) page->Unload();
    page.reset();
  }
}

void CConversionWizard::LoadWizardPosition(float& bottom, float& right) const {
  const forms::Screen& screen = forms::Desktop::Instance().GetScreen();
  const auto height = static_cast<float>(screen.Height());
  const auto width = static_cast<float>(screen.Width());
  // Half the sum of page and screen centres the page: with a page 6000 high on a screen of 12000,
  // the bottom is 9000, leaving 3000 above and below.
  const float defaultBottom = (static_cast<float>(WizardPage::kPageHeight) + height) / 2;
  const float defaultRight = (static_cast<float>(WizardPage::kPageWidth) + width) / 2;
  const corva::CUserOptions& options = *Globals().UserOptions();
  const PositionKeys keys = KeysOf(state_->Start.WizardMode);
  const auto stored = [&](const char* key, float fallback) {
    return PositionValue(options.GetWorkspaceSetting(key, PositionText(fallback))).value_or(fallback);
  };
  bottom = stored(keys.bottom, defaultBottom);
  right = stored(keys.right, defaultRight);
  // A bottom smaller than the page height would put the top edge above the screen. Each coordinate
  // is checked by itself, so one may fall back to the centre while the other keeps its stored
  // value.
  if (bottom > height || bottom < static_cast<float>(WizardPage::kPageHeight)) bottom = defaultBottom;
  if (right > width || right < static_cast<float>(WizardPage::kPageWidth)) right = defaultRight;
}

void CConversionWizard::SaveWizardPosition(float bottom, float right) const {
  corva::CUserOptions& options = *Globals().UserOptions();
  const PositionKeys keys = KeysOf(state_->Start.WizardMode);
  options.StoreWorkspaceSetting(keys.bottom, PositionText(bottom));
  options.StoreWorkspaceSetting(keys.right, PositionText(right));
}

}  // namespace formbay
