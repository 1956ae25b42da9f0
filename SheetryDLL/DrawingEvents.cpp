#include "SheetryDLL/DrawingEvents.h"

#include <filesystem>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CSelectionMap.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace sheetry {
namespace {

constexpr std::int32_t kSelectAlone = 258;  // select the shape, the rest not
constexpr std::int32_t kOpenFlags = 8;
constexpr std::int32_t kTileWindows = 0;

// What the host answers nothing for (no window, no page) fails as a
// reference that is not set, naming what was missing.
template <class T>
const std::shared_ptr<T>& Required(const std::shared_ptr<T>& object, const char* what) {
  if (!object) ole::Raise(ole::rt::kObjectNotSet, "cSheetry", std::string("There is no ") + what + ".");
  return object;
}

std::string PieceOf(const ole::SafeArray& pieces, std::int32_t i) {
  return pieces.At(pieces.LBound(1) + i).ToText();
}

// Drawing kind of the explorer's data: 1 a project drawing, 7 any other.
std::int32_t DrawingKindOf(const ole::SafeArray& pieces) {
  return ole::Variant(PieceOf(pieces, 1)).ToInt32() == 1 ? 1 : 7;
}

}  // namespace

void DrawingEvents::SelectionAddedHandler(const std::shared_ptr<tavlo::TavloSelection>& selection) {
  SheetryContext& context = *context_;
  if (!context.AppContext().ActiveDocWindow()) return;  // no drawing window: nothing was dropped on one
  // The shapes the command names, members of plain groups included: by the
  // time it is served the window may show other shapes, as when a script
  // drops several masters before the idle moment.
  std::int32_t count = 0;
  const ole::SafeArray guids = context.AppContext().KSGUIDsFromSelection(selection, count, nullptr);
  if (count == 0) return;
  context.CommandHandler().PurgeUndoList();
  const auto page = selection->Page();
  CSelectionMap map(context_);
  map.AnalyzeSelection(guids, page);
  context.Shapes().PIDSelectionAdded(map);
  const auto& elements = guids.Elements();
  for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(elements.size()); ++i) {
    const std::string guid = elements[static_cast<std::size_t>(i)].ToText();
    // A shape the analysis could not take in has no model shape; the
    // others are still associated with what they lie on.
    try {
      context.Shapes().PIDShapeAdded(page->Shapes()->Item(ole::Variant("*" + guid)));
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, "Error in PIDShapeAdded", guid + ": " + DescriptionOf(e));
    }
  }
  context.Shapes().UpdateSelectionStatus();
}

void DrawingEvents::ShapeAddedThroughCodeHandler(const std::shared_ptr<tavlo::TavloShape>& shape) {
  SheetryContext& context = *context_;
  const auto app = context.App();
  const std::string path =
      Required(Required(shape->Page(), "page of the shape")->Document(), "document of the shape")->FilePath();
  const auto windows = app->Windows();
  for (std::int32_t i = 1; i <= windows->Count(); ++i) {
    const auto window = windows->Item(i);
    const auto document = window->Document();
    if (window->SubType() == tavlo::TavloWindow::kSubTypeDrawing && document && document->FilePath() == path)
      window->Activate();
  }
  const auto found = Required(app->CurrentPage(), "current page")->Shapes()->Item(ole::Variant("*" + shape->Guid(true)));
  ledgery::CShapeParser parser;
  parser.SetData3(found->Data3());
  const std::string id = context.Shapes().AddPIDShape(found, parser, false);
  context.Shapes().ItemFromID(id)->AddToDatabase(false);
  context.Shapes().PIDShapeAdded(found);
}

void DrawingEvents::DrawingOpenedHandler(const std::shared_ptr<tavlo::TavloDocument>& document) {
  SheetryContext& context = *context_;
  const auto windows = context.App()->Windows();
  for (std::int32_t i = 1; i <= windows->Count(); ++i) {
    const auto window = windows->Item(i);
    const auto shown = window->Document();
    if (window->SubType() == tavlo::TavloWindow::kSubTypeDrawing && shown &&
        shown->FilePath() == document->FilePath()) {
      window->Activate();
      break;
    }
  }
  auto drawing = std::make_shared<CDrawing>(context_);
  drawing->InitializeDrawing(document);
  context.Drawings().Add(drawing, 0);
  drawing->AnalyzePIDObjects();
}

void DrawingEvents::DrawingClosedHandler(const std::string& fullName) {
  // A path without a drawing model changes nothing.
  try {
    context_->Drawings().ItemFromName(fullName)->RemovePIDObjects();
  } catch (const std::exception&) {
    // A drawing without a model has no objects to remove.
  }
  try {
    context_->Drawings().RemoveByName(fullName);
  } catch (const std::exception&) {
    // A drawing without a model is not in the list.
  }
}

void DrawingEvents::DocumentRenamedHandler(const corva::DocumentNotice& notice) {
  context_->Drawings().RenameDrawing(notice.FullName, notice.NewFullName);
}

void DrawingEvents::ExplorerDrawingSelectedHandler(const ole::SafeArray& request) {
  const std::string path = context_->Project().GetFullName(PieceOf(request, 0), DrawingKindOf(request));
  const auto windows = context_->App()->Windows();
  for (std::int32_t i = 1; i <= windows->Count(); ++i) {
    const auto window = windows->Item(i);
    const auto document = window->Document();
    if (document && ole::EqualsNoCase(document->FilePath(), path)) {
      window->Activate();
      return;
    }
  }
}

void DrawingEvents::ExplorerShapeSelectedHandler(const std::string& guid) {
  try {
    const auto app = context_->App();
    const auto shape = Required(app->CurrentPage(), "current page")->Shapes()->Item(ole::Variant("*" + guid));
    Required(app->CurrentWindow(), "current window")->SelectShape(shape, kSelectAlone);
  } catch (const std::exception&) {
    // Nothing to select on this page.
  }
}

void DrawingEvents::GotoDrawingHandler(const ole::SafeArray& pieces) {
  OpenOrActivateDrawing(context_->Project().GetFullName(PieceOf(pieces, 0), DrawingKindOf(pieces)));
}

void DrawingEvents::OpenOrActivateDrawing(const std::string& fullName) {
  SheetryContext& context = *context_;
  try {
    const auto app = context.App();
    std::shared_ptr<tavlo::TavloDocument> open;
    try {
      open = app->Documents()->Item(ole::Variant(fullName));
    } catch (const std::exception&) {
      // A drawing that is not open is opened below.
    }
    if (!open) {
      const auto document = app->Documents()->OpenWithFlags(fullName, kOpenFlags);
      RestoreDocWindow(*Required(app->CurrentWindow(), "current window"));
      app->Windows()->Arrange(kTileWindows);
      auto data = std::make_shared<corva::ICommandData>();
      data->SetComparisonID("0");
      data->SetDataObject(document);
      context.CommandHandler().DoCommand(corva::KSCmd_DocumentOpened, data, corva::KS_DoNow);
      return;
    }
    const auto windows = app->Windows();
    for (std::int32_t i = 1; i <= windows->Count(); ++i) {
      const auto window = windows->Item(i);
      const auto document = window->Document();
      if (window->SubType() == tavlo::TavloWindow::kSubTypeDrawing && document &&
          ole::EqualsNoCase(document->FilePath(), fullName)) {
        window->Activate();
        RestoreDocWindow(*window);
        windows->Arrange(kTileWindows);
        return;
      }
    }
  } catch (const std::exception& e) {
    const std::string text = LoadResString(str::kGotoDrawingFailed);
    context.LogItem(corva::KSLogTypeError, text, "CSheetry::OpenOrActivateDrawing");
    (void)ShowMessage(context, text + "\r\n" + DescriptionOf(e), kMbExclamation);
  }
}

void DrawingEvents::GotoShape(const ole::SafeArray& pieces) {
  SheetryContext& context = *context_;
  try {
    const std::string datasheet = PieceOf(pieces, 0);
    const std::string guid = PieceOf(pieces, 1);
    std::string documentName;
    if (!context.Database().GetFieldValue(datasheet, guid, "_DocumentName", documentName)) documentName.clear();
    const std::string base = std::filesystem::path(documentName).stem().string();
    // The component's drawing first: a form document of the same name must
    // not be opened in its place.
    std::string path;
    for (const std::int32_t type : {1, 7}) {
      try {
        path = context.Project().GetFullName(base, type);
        break;
      } catch (const std::exception&) {
        // Not a document of this type: the next type is tried, then any type below.
      }
    }
    if (path.empty()) path = context.Project().GetFullName(base, -1);
    OpenOrActivateDrawing(path);
    std::string pageName;
    if (!context.Database().GetFieldValue(datasheet, guid, "_PageName", pageName)) pageName.clear();
    const auto app = context.App();
    const auto window = Required(app->CurrentWindow(), "current window");
    const auto page = Required(app->CurrentDocument(), "current document")->Pages()->Item(ole::Variant("Page." + pageName));
    window->ShowPage(page->Name());
    window->SelectShape(page->Shapes()->Item(ole::Variant("*" + guid)), kSelectAlone);
    window->ViewScale = window->ViewScale;
  } catch (const std::exception& e) {
    const std::string text = LoadResString(str::kGotoShapeFailed);
    context.LogItem(corva::KSLogTypeError, text, "CSheetry::GotoShape");
    (void)ShowMessage(context, text + "\r\n" + DescriptionOf(e), kMbExclamation);
  }
}

}  // namespace sheetry
