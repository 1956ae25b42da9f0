// DialogsContext: the dialogs library's context, one per library object:
// CFormbay makes it and owns it, fills the references and values when it is
// made and initialized, and lets go of them when it ends. Every object the
// library makes holds it weakly (DialogsPart) and reads it instead of passing
// its parts around. Private to the library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Automation/Variant.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContextRef.h"

namespace corva {
class CProgressBar;
}

namespace formbay {

class CTab;
class dlgUserOptions;
class WizardCloseList;
struct GenerateListChoices;
struct MigrationNotices;

struct DialogsContext {
  // Set by CFormbay::Initialize.
  std::shared_ptr<corva::CCommandHandler> CommandHandler;  // where every command and notice goes
  std::shared_ptr<corva::CProcessGlobals> Globals;         // the shared services
  std::shared_ptr<tavlo::TavloApplication> AppTavlo;       // the host
  std::shared_ptr<corva::CAppContext> AppContext;          // the known host windows
  std::shared_ptr<corva::CProgressBar> ProgressBar;        // the shared progress display
  std::shared_ptr<ledgery::CLedgery> Database;             // the project database object
  std::shared_ptr<ledgery::cProject> Project;              // the open project
  std::string ListSeparator;  // the user locale's list separator, between formula arguments

  // Set when CFormbay is made.
  std::string ListDelimiter;                       // character 3: list items of a shape data string
  std::shared_ptr<winsys::FileSystem> FileSystem;  // base names, parent folders, file existence
  std::string NewDrawingTemplate;                  // "New Drawing.kxt" (8525)
  std::string NewDatasheetTemplate;                // "New Datasheet.kxt" (8526)
  std::string NewListTemplate;                     // "New List.kxt" (8527)
  std::string NewSheetFormatTemplate;              // "New Sheet Format.kxt" (8528)
  std::string EditTagCaption;                      // "Edit Tag Number" (8701)

  std::shared_ptr<CTab> TabOrder;  // the running Set Tab Order command, called back by its dialog
  // The User Options dialog: made and loaded at its first opening, hidden
  // afterwards, so it opens again on the tab it was left on.
  std::shared_ptr<dlgUserOptions> UserOptions;
  // The state of the features that outlives one command, each the feature's
  // own object, made by CFormbay when it is made and let go at its end.
  std::shared_ptr<GenerateListChoices> GenerateList;  // the lists
  std::shared_ptr<MigrationNotices> Migration;        // the migration of a shape
  std::shared_ptr<WizardCloseList> WizardClose;       // the conversion wizard

  // A string table read in place of the library's own (a translation), or null.
  std::shared_ptr<const ole::StringTable> ReplacedStrings;

  // What the commands create their objects with.
  DialogFactory Factory;  // the library's own classes, given by CFormbay
};

// The context an object holds; raises "object variable not set" (91) once
// the library let it go, or for an object made without one.
DialogsContext& ContextOf(const DialogsContextRef& context);

// The references of a context, raising "object variable not set" (91)
// while one is not set (before Initialize, after the end).
corva::CCommandHandler& CommandHandler(const DialogsContext& context);
corva::CProcessGlobals& Globals(const DialogsContext& context);
tavlo::TavloApplication& AppTavlo(const DialogsContext& context);
corva::CAppContext& AppContext(const DialogsContext& context);
ledgery::CLedgery& Database(const DialogsContext& context);
ledgery::cProject& Project(const DialogsContext& context);
winsys::FileSystem& FileSystem(const DialogsContext& context);

}  // namespace formbay
