// An open drawing of the model: its document and ID, and the model build
// of the drawing and its removal on close. The build binds every
// engineering shape of the drawing's pages to a model shape on its
// category layer, records the title-block fields, re-makes the stored
// associations, brings inherited values into line parents first and, for
// a project drawing, reads the tags and synchronizes every shape.
#include "SheetryDLL/Model/CDrawing.h"

#include <map>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/CDocWindow.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CDependencyList.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/ShapeSynchronization.h"
#include "SheetryDLL/Model/mGlobals.h"
#include "SheetryDLL/SheetryStrings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry {
namespace {

constexpr std::int32_t kProgressFrom = 20;  // the progress dialog from this maximum on
constexpr int kLayerSection = 241;
constexpr std::int32_t kSelect = 2;

std::shared_ptr<corva::CProgressBar> ProgressOf(const SheetryContext& context) {
  return context.Globals().ProgressBar();
}

// The dialog shown runs to its end and goes; otherwise the wait cursor goes.
void CloseProgress(const std::shared_ptr<corva::CProgressBar>& progress, bool shown) {
  if (!progress) return;
  if (shown) {
    progress->SetCurValue(progress->MaxValue());
    progress->Hide();
  } else {
    progress->SetWaitCursor(false);
  }
}

// The category layers go; their shapes stay and get their layers again
// when they are bound. A layer that refuses is unlocked and asked again.
void DeleteCategoryLayers(tavlo::TavloPage& page) {
  try {
    const auto layers = page.Layers();
    for (std::int32_t i = layers->Count(); i >= 1; --i) {
      try {
        const auto layer = layers->Item(ole::Variant(i));
        if (!layer->Name().starts_with("CAT_")) continue;
        try {
          layer->Delete(0);
        } catch (const std::exception&) {
          page.OwnSheet()->CellAt(kLayerSection, layer->SectionRow(), tavlo::TavloLayer::kLockColumn)->SetValue(0);
          layer->Delete(0);
        }
      } catch (const std::exception&) {
        // A layer that stays keeps its shapes; the build goes on.
      }
    }
  } catch (const std::exception&) {
    // A page whose layers cannot be read keeps them; the build goes on.
  }
}

}  // namespace

void CDrawing::SetID(std::string id) {
  if (id_.empty()) id_ = std::move(id);
}

void CDrawing::InitializeDrawing(const std::shared_ptr<tavlo::TavloDocument>& document) {
  if (!document)
    ole::Raise(ole::rt::kObjectNotSet, "cDrawing::InitializeDrawing", "No document was given.");
  document_ = document;
  documentName_ = document->FilePath();
}

std::shared_ptr<tavlo::TavloDocument> CDrawing::Document() const {
  if (!document_)
    ole::Raise(ole::rt::kObjectNotSet, "cDrawing", "The drawing " + id_ + " has no document.");
  return document_;
}

void CDrawing::BuildDispatchTable(ole::DispatchTable<CDrawing>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("ID", [](CDrawing& d, A) { return V(d.ID()); });
  t.Property("DocumentName", [](CDrawing& d, A) { return V(d.DocumentName()); });
  t.Property("InProject", [](CDrawing& d, A) { return V(d.InProject()); });
}

void CDrawing::AnalyzePIDObjects() {
  SheetryContext& context = Context();
  const auto progress = ProgressOf(context);
  if (progress) progress->SetWaitCursor(true);
  CloseProgress(progress, CreatePIDObjectModel());
}

bool CDrawing::CreatePIDObjectModel() {
  SheetryContext& context = Context();
  const auto app = context.App();
  const auto progress = ProgressOf(context);
  bool shown = false;
  // The build ends after the solution's scope: what the host reports when
  // the scope closes still finds the build in progress.
  const ole::ScopeExit built([&] {
    context.SetModelBuildInProgress(false);
    buildIDs_.clear();
    buildData3_.clear();
  });
  const corva::EventsIgnored ignored(context.CommandHandler(), "");
  context.SetModelBuildInProgress(true);
  // The host's bulk flag is the user's setting; the build only borrows it.
  const ole::ScopedValue<std::int32_t> bulk(app->BulkFlag, app->BulkFlag);
  buildIDs_.clear();
  buildData3_.clear();
  // The build selects every page in turn; the window gets back the page
  // and the selection it had, so a shape selected for the user (going to
  // a component on a drawing that was just opened) stays selected.
  std::shared_ptr<tavlo::TavloWindow> window;
  std::shared_ptr<tavlo::TavloPage> shownPage;
  std::vector<std::shared_ptr<tavlo::TavloShape>> selected;
  try {
    window = app->CurrentWindow();
    if (window) {
      shownPage = window->Page();
      selected = window->Selection()->Shapes();
    }
  } catch (const std::exception&) {
    window.reset();
  }
  try {
    const auto document = Document();
    std::int32_t total = 0;
    for (const auto& page : document->PageList()) total += page->Shapes()->Count();
    if (progress) {
      progress->SetIncrementValue(1);
      if (4 * total >= kProgressFrom) {
        progress->SetWaitCursor(false);
        progress->SetFormCaption(context.Cache().solutionName);
        progress->SetMessage(context.Cache().buildingModel);
        progress->SetMaxValue(4 * total);
        progress->Show();
        shown = true;
      }
    }
    std::string projectInfo;
    try {
      const std::vector<std::string> info = context.Project().GetDocListByType(6);
      if (!info.empty()) projectInfo = info.front();
    } catch (const std::exception&) {
      // A project without a project information document fills no sheet fields.
    }
    for (const auto& page : document->PageList()) ScanPage(page, projectInfo);
    if (progress && !buildIDs_.empty())
      progress->SetIncrementValue(total / static_cast<std::int32_t>(buildIDs_.size()));
    context.Associations().SetStartupMode(true);
    {
      const ole::ScopeExit leaveStartup([&] { context.Associations().SetStartupMode(false); });
      RestoreAssociations();
    }
    if (inProject_) LoadMultiLineTags();
  } catch (const std::exception& e) {
    context.LogItem(corva::KSLogTypeError, "Could not complete CreatePIDObjectModel",
                    DescriptionOf(e) + "\r\ncDrawing::CreatePIDObjectModel");
  }
  if (window && shownPage && shownPage->Document() == document_) {
    try {
      window->ShowPage(shownPage);
      for (const auto& shape : selected) window->SelectShape(shape, kSelect);
      context.AppContext().zf_SelectionChanged(window);
    } catch (const std::exception&) {
      // The window stays as the build left it.
    }
  }
  return shown;
}

void CDrawing::ScanPage(const std::shared_ptr<tavlo::TavloPage>& page, const std::string& projectInfo) {
  SheetryContext& context = Context();
  const auto app = context.App();
  const auto progress = ProgressOf(context);
  DeleteCategoryLayers(*page);

  // The engineering shapes of the page, found by the window tracking's
  // analysis of one select-all, groups' members included.
  app->BulkFlag = 0;
  const auto window = app->CurrentWindow();
  if (!window)
    ole::Raise(ole::rt::kObjectNotSet, "cDrawing::CreatePIDObjectModel", "No window shows the drawing " + documentName_ + ".");
  window->ShowPage(page);
  window->SelectAll();
  context.AppContext().zf_WindowActivated(window);
  context.AppContext().zf_SelectionChanged(window);
  const auto tracked = context.AppContext().ActiveDocWindow();
  if (!tracked)
    ole::Raise(ole::rt::kObjectNotSet, "cDrawing::CreatePIDObjectModel", "The window of " + documentName_ + " is not tracked.");
  tracked->SetListUnselectedMembers(true);
  const ole::SafeArray guids = tracked->KSGUIDList();
  const ole::SafeArray data3 = tracked->KSData3List();
  const std::int32_t selected = tracked->SelectionCount();
  tracked->SetListUnselectedMembers(false);
  window->ClearSelection();
  app->BulkFlag = -1;

  const auto& guidList = guids.Elements();
  const auto& data3List = data3.Elements();
  for (std::size_t i = 0; i < guidList.size(); ++i) {
    const std::string guid = guidList[i].ToText();
    // One shape that cannot be bound must not cost the drawing its
    // associations and tags: it is logged and left out.
    try {
      ScanShape(page, guid, i < data3List.size() ? data3List[i].ToText() : std::string(), projectInfo);
    } catch (const std::exception& e) {
      context.LogItem(corva::KSLogTypeError, "Shape left out of the model of " + documentName_,
                      guid + ": " + DescriptionOf(e) + "\r\ncDrawing::CreatePIDObjectModel");
    }
    if (progress && static_cast<std::int32_t>(i) < selected) progress->Increment();
  }
}

void CDrawing::ScanShape(const std::shared_ptr<tavlo::TavloPage>& page, const std::string& guid,
                         const std::string& data3, const std::string& projectInfo) {
  SheetryContext& context = Context();
  const auto shape = page->Shapes()->Item(ole::Variant("*" + guid));
  ledgery::CShapeParser parser;
  parser.SetData3(data3);
  switch (parser.ShapeType()) {
    case ledgery::pidTypeProcess:
    case ledgery::pidTypeProxy:
    case ledgery::pidTypeAnnotation:
    case ledgery::pidTypeJumper:
    case ledgery::pidTypeDivider: {
      // A second copy of an open drawing carries the GUIDs of the first:
      // its shapes stay out, so the first drawing's model stays as it was.
      if (context.Shapes().IsPIDShape(shape->GuidText()))
        RaiseSheetryError(str::kShapeNotInModel, "cDrawing::CreatePIDObjectModel", "already in the model: " + shape->GuidText());
      const std::string id = context.Shapes().AddPIDShape(shape, parser, true);
      buildIDs_.push_back(id);
      buildData3_.push_back(parser.Data3());
      break;
    }
    case ledgery::pidTypeSheetField: {
      if (!projectInfo.empty()) {
        std::string value;
        try {
          if (context.Database().GetFieldValue(projectInfo, "0", parser.FieldName(), value))
            shape->SubShapes()->Item(ole::Variant("FSV1"))->SetText(value);
        } catch (const std::exception&) {
          // The field keeps its text.
        }
      }
      context.SheetFormatFields().Record(shape->Guid(true), {shape, id_});
      break;
    }
    default:
      break;  // datasheet and list fields are not drawing shapes
  }
}

void CDrawing::RestoreAssociations() {
  SheetryContext& context = Context();
  const auto progress = ProgressOf(context);
  CPIDShapes& shapes = context.Shapes();
  for (std::size_t i = 0; i < buildIDs_.size(); ++i) {
    const CPIDShapePtr parent = shapes.ItemFromID(buildIDs_[i]);
    ledgery::CShapeParser parser;
    parser.SetData3(buildData3_[i]);
    const ole::SafeArray rows = parser.Associations();
    bool warned = false;
    if (rows.Dimensions() == 2 && rows.Count() > 0) {
      for (std::int32_t r = rows.LBound(1); r <= rows.UBound(1); ++r) {
        try {
          const std::int32_t c = rows.LBound(2);
          const CPIDShapePtr child = shapes.ItemfromGUID(rows.At(r, c).ToText());
          bool cancel = false;
          (void)context.Associations().RestoreAssociation(parent, child, rows.At(r, c + 1).ToText() == "True",
                                                          rows.At(r, c + 2).ToText() == "True" ? kPipelineBegin
                                                                                               : kPipelineEnd,
                                                          cancel);
        } catch (const std::exception&) {
          if (warned) continue;
          warned = true;
          const std::string name = parent->Name().empty() ? parent->TavloShape()->Name() : parent->Name();
          std::string title = context.Cache().associationsTitle;
          (void)ShowMessage(context, LoadResString(str::kCannotAssociateToShape) + name + "\r\n" + LoadResString(str::kReviewConnections),
                            kMbExclamation, title);
        }
      }
    }
    if (progress) progress->Increment();
  }
  if (buildIDs_.empty()) return;
  std::vector<std::string> ordered;
  CDependencyList dependencies(context_);
  if (dependencies.GetDependencyList(buildIDs_, ordered)) {
    context.Database().SetCascadeMode(true);
    const ole::ScopeExit endCascade([&] { context.Database().SetCascadeMode(false); });
    for (const std::string& id : ordered) {
      context.Associations().UpdateShapeInheritance(shapes.ItemFromID(id));
      if (progress) progress->Increment();
    }
  } else {
    for (const std::string& id : buildIDs_) {
      const CPIDShapePtr shape = shapes.ItemFromID(id);
      if (shape->Slot("Begin") != "0") context.Associations().UpdateShapeInheritance(shape);
      if (progress) progress->Increment();
    }
  }
}

void CDrawing::LoadMultiLineTags() {
  SheetryContext& context = Context();
  const auto progress = ProgressOf(context);
  // Whether each datasheet has a tag format, read once per datasheet.
  std::map<std::string, bool> formatSet;
  const auto hasFormat = [&](const std::string& datasheet) {
    const auto known = formatSet.find(datasheet);
    if (known != formatSet.end()) return known->second;
    std::string format;
    const bool set = context.Database().GetTagFormat(datasheet, format) && !format.empty();
    return formatSet.emplace(datasheet, set).first->second;
  };
  for (std::size_t i = 0; i < buildIDs_.size(); ++i) {
    const CPIDShapePtr shape = context.Shapes().ItemFromID(buildIDs_[i]);
    if (shape->ShapeType() == ledgery::pidTypeProcess && !shape->StatusNotInDatabase()) {
      std::string value = LoadResString(str::kTagError);
      try {
        std::string read;
        if (context.Database().GetFieldValue(shape->Datasheet(), shape->GUID(), "_MultiLineTag", read)) value = read;
        // A calculated tag is locked against typing, as the tag notice locks it:
        // its datasheet has a tag format and the tag was not typed in.
        bool typed = false;
        shape->SetLockText(hasFormat(shape->Datasheet()) &&
                           context.Database().GetTagOverride(shape->Datasheet(), shape->GUID(), typed) && !typed);
      } catch (const std::exception& e) {
        (void)ShowMessage(context, DescriptionOf(e), kMbExclamation);
      }
      shape->SetTagNumber(value);
    }
    context.Synchronization().SynchronizeShape(shape, buildData3_[i]);
    if (progress) progress->Increment();
  }
}

void CDrawing::RemovePIDObjects() {
  SheetryContext& context = Context();
  const auto progress = ProgressOf(context);
  CPIDShapes& shapes = context.Shapes();
  const std::int32_t count = shapes.Size();
  const bool shown = progress && count >= kProgressFrom;
  if (progress) {
    if (shown) {
      progress->SetFormCaption(context.Cache().solutionName);
      progress->SetMessage(LoadResString(str::kClosingModel));
      progress->SetMaxValue(count);
      progress->Show();
    } else {
      progress->SetWaitCursor(true);
    }
  }
  const ole::ScopeExit close([&] { CloseProgress(progress, shown); });
  for (std::int32_t i = count; i >= 1; --i) {
    const CPIDShapePtr shape = shapes.Item(ole::Variant(i));
    if (shape->Drawing()->ID() == id_) {
      for (const char* key : {"Begin", "End"}) {
        const std::string association = shape->Slot(key);
        if (association != "0") context.Associations().Remove(association);
      }
      shapes.Remove(shape->ID());
    }
    if (shown) progress->Increment();
  }
  context.SheetFormatFields().RemoveDrawing(id_);
}

}  // namespace sheetry
