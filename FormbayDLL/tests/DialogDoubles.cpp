/*
 * Replaces the program's dialogs and windows with doubles that open nothing and write each call
 * into one shared journal. Factory gives every maker a function that builds a double; the command
 * under test sets its properties and launches it as usual, and the double passes its name and the
 * values it sees to Note. Some doubles then set answers from `script`, which the command reads
 * back as if a person had given them. Note can also raise an error for a chosen member, and Take
 * hands over the journal and empties it. The doubles refer to the DialogDoubles object without
 * owning it, so it must outlive them and the factory.
 */
#include "DialogDoubles.h"

#include <utility>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CDocWindow.h"
#include "FormbayDLL/Commands/CSubTables.h"
#include "FormbayDLL/Commands/CTagBuilder.h"
#include "FormbayDLL/Commands/CTagEditor.h"
#include "FormbayDLL/Commands/dlgProjSettings.h"
#include "FormbayDLL/Commands/dlgUserOptions.h"
#include "FormbayDLL/Conversion/CConvertShapes.h"
#include "FormbayDLL/Conversion/dlgMigrateShape.h"
#include "FormbayDLL/Customization/CTab.h"
#include "FormbayDLL/Customization/cChooseFields.h"
#include "FormbayDLL/Customization/cExistForm.h"
#include "FormbayDLL/Customization/cNewDoc.h"
#include "FormbayDLL/Customization/cNewPage.h"
#include "FormbayDLL/Customization/cRemoveForm.h"
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"
#include "FormbayDLL/Customization/dlgCustSU.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Lists/CCreateList.h"
#include "FormbayDLL/Lists/dlgGenerateList.h"
#include "FormbayDLL/Wizard/CConversionWizard.h"
#include "RecordingDatasheetWindow.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace formbay::test {
namespace {

// The journal is compared as text, so truth values are written as words and not as the 1 and 0 of
// std::to_string.
std::string Flag(bool b) { return b ? "True" : "False"; }
// A null shape is written as "Nothing", so a command that passes none can be tested too.
std::string NameOf(const std::shared_ptr<tavlo::TavloShape>& shape) {
  return shape ? shape->Name() : "Nothing";
}

class Datasheet : public cDatasheet {
 public:
  // The base class gets the context it needs; `d` is kept as a reference to the shared journal and
  // script.
  Datasheet(const DialogsContextRef& context, DialogDoubles& d) : cDatasheet(context), d_(d) {}
  void OpenDatasheet(const std::string& ds, const std::string& guid) override {
    d_.Note("cDatasheet.OpenDatasheet", ds + " " + guid);
  }
  void NextDatasheet(const std::string& nav, const std::string& guid) override {
    // The brackets make an empty guid visible, as "[]" after the navigation text.
    d_.Note("cDatasheet.NextDatasheet", nav + " [" + guid + "]");
  }
  void CloseDatasheet(const std::string& nav) override {
    d_.Note("cDatasheet.CloseDatasheet", nav);
  }
  void PrintDatasheets(const std::string& ds) override {
    // The flag is read during the call, so the journal shows the value the caller had set while
    // printing, even if it is changed back afterwards.
    d_.Note("cDatasheet.PrintDatasheets", ds + Events());
  }
  void PrintCategoryDatasheets(const std::string& category) override {
    d_.Note("cDatasheet.PrintCategoryDatasheets", category + Events());
  }

 private:
  std::string Events() const { return " EventsFlag=" + std::to_string(AppTavlo().EventsFlag()); }
  DialogDoubles& d_;
};

class DatasheetBuilder : public cDatasheetBuilder {
 public:
  DatasheetBuilder(const DialogsContextRef& context, DialogDoubles& d) : cDatasheetBuilder(context), d_(d) {}
  void ShowForm() override {
    // The properties are read when the form is launched, so the entry holds what the caller had
    // set by then and nothing set later.
    d_.Note("cDatasheetBuilder.ShowForm", "Caption=" + Caption() + " DSName=" + DSName() + " FieldName=" +
                                       FieldName() + " DSEditMode=" + std::to_string(DSEditMode()) +
                                       " FieldType=" + std::to_string(FieldType()));
  }

 private:
  DialogDoubles& d_;
};

class ExistForm : public cExistForm {
 public:
  ExistForm(const DialogsContextRef& context, DialogDoubles& d) : cExistForm(context), d_(d) {}
  void ShowForm() override {
    // The bar marks where the title ends, so blanks at its end show in the journal.
    d_.Note("cExistForm.ShowForm", "Title=" + Title() +
                                       "| DocumentType=" + std::to_string(DocumentType()) +
                                       " ChooseDSOnly=" + Flag(ChooseDSOnly()));
    // Set after the note: if the script makes this member fail, the error leaves first and DSName
    // keeps its former value.
    SetDSName(d_.script.dsName);
  }

 private:
  DialogDoubles& d_;
};

class NewDoc : public cNewDoc {
 public:
  NewDoc(const DialogsContextRef& context, DialogDoubles& d) : cNewDoc(context), d_(d) {}
  void ShowForm() override {
    d_.Note("cNewDoc.ShowForm", "DocumentType=" + std::to_string(DocumentType()));
    // The caller reads this after ShowForm to learn whether the user cancelled; the script decides
    // it.
    SetFormCancel(d_.script.formCancel);
  }

 private:
  DialogDoubles& d_;
};

class NewPage : public cNewPage {
 public:
  NewPage(const DialogsContextRef& context, DialogDoubles& d) : cNewPage(context), d_(d) {}
  bool NewNextPage(const std::shared_ptr<tavlo::TavloPage>& oldPage,
                   const std::shared_ptr<tavlo::TavloPage>& newPage) override {
    // Both pages must be present, as their names are read at once. The result is always true, so a
    // caller takes the page as accepted.
    d_.Note("cNewPage.NewNextPage", oldPage->Name() + " " + newPage->Name());
    return true;
  }

 private:
  DialogDoubles& d_;
};

class ChooseFields : public cChooseFields {
 public:
  ChooseFields(const DialogsContextRef& context, DialogDoubles& d) : cChooseFields(context), d_(d) {}
  void ShowForm() override {
    // Written before any answer is set, so Field and Datasheet appear as the caller passed them
    // in, not as the script changes them.
    d_.Note("cChooseFields.ShowForm",
            "FixCategory=" + Flag(FixCategory()) + " Category=" + Category() + " FixDatasheet=" +
                Flag(FixDatasheet()) + " Datasheet=" + Datasheet() + " Field=" + Field() +
                " FormCaption=" + FormCaption() + " HelpTopicID=" + std::to_string(HelpTopicID()));
    // Cancelling returns before the choices are set, so the field and the datasheet stay as the
    // caller gave them. The status is a text, "True" or "False", and not a bool.
    if (d_.script.chooserCancels) {
      SetCancelStatus("True");
      return;
    }
    SetCancelStatus("False");
    // An empty script value means no choice: with Field "A" passed in and chosenField empty, the
    // caller reads back "A".
    if (!d_.script.chosenField.empty()) SetField(d_.script.chosenField);
    if (!d_.script.chosenDatasheet.empty()) SetDatasheet(d_.script.chosenDatasheet);
  }

 private:
  DialogDoubles& d_;
};

// An object whose one member only writes its name (and what it was given).
template <class Base>
class Simple : public Base {
 public:
  // Serves any base that can be built from the context alone. `d_` is protected, not private,
  // because the overrides in the derived doubles write through it.
  Simple(const DialogsContextRef& context, DialogDoubles& d) : Base(context), d_(d) {}

 protected:
  DialogDoubles& d_;
};

// The using line takes over the constructor of Simple; without it the double could not be built
// from a context and a DialogDoubles, as the makers do.
class RemoveForm : public Simple<cRemoveForm> {
  using Simple::Simple;
  void ShowForm() override { d_.Note("cRemoveForm.ShowForm"); }
};
class Tab : public Simple<CTab> {
  using Simple::Simple;
  void LaunchTabOrder() override { d_.Note("CTab.LaunchTabOrder"); }
};
class CustDSCategorize : public Simple<dlgCustDSCategorize> {
  using Simple::Simple;
  void ShowDialog(bool showNewDSOnly) override {
    d_.Note("dlgCustDSCategorize.ShowDialog", Flag(showNewDSOnly));
  }
};
class CustSU : public Simple<dlgCustSU> {
  using Simple::Simple;
  void ShowModal() override { d_.Note("dlgCustSU.ShowModal"); }
};
class CreateList : public Simple<CCreateList> {
  using Simple::Simple;
  void DisplayForm() override { d_.Note("CCreateList.DisplayForm"); }
};
class GenerateList : public Simple<dlgGenerateList> {
  using Simple::Simple;
  void ShowModal() override { d_.Note("dlgGenerateList.ShowModal"); }
};
class ConvertShapes : public Simple<CConvertShapes> {
  using Simple::Simple;
  bool MigrateDrawing(const std::shared_ptr<tavlo::TavloDocument>& document) override {
    // A null document is noted as "Nothing" instead of being read.
    d_.Note("CConvertShapes.MigrateDrawing", document ? document->Name() : "Nothing");
    return false;  // ignored by the command
  }
  bool MigrateShape(const std::shared_ptr<tavlo::TavloShape>& shape) override {
    d_.Note("CConvertShapes.MigrateShape", NameOf(shape));
    return false;
  }
};
class MigrateShape : public Simple<dlgMigrateShape> {
  using Simple::Simple;
  void ShowModeless() override { d_.Note("dlgMigrateShape.ShowModeless"); }
};
class ConversionWizard : public Simple<CConversionWizard> {
  using Simple::Simple;
  void StartWizard(std::int16_t mode) override {
    d_.Note("CConversionWizard.StartWizard", std::to_string(mode));
  }
};
class TagEditor : public Simple<CTagEditor> {
  using Simple::Simple;
  void StartTagEditor(const std::shared_ptr<tavlo::TavloShape>& shape,
                      ledgery::CShapeParser& parser) override {
    // The parser comes by reference and must be filled by the caller beforehand, since its
    // datasheet name goes into the entry.
    d_.Note("CTagEditor.StartTagEditor", NameOf(shape) + " " + parser.DatasheetName());
  }
};
class TagBuilder : public Simple<CTagBuilder> {
  using Simple::Simple;
  void StartTagBuilder(const std::string& datasheet) override {
    d_.Note("CTagBuilder.StartTagBuilder", datasheet);
  }
};
class SubTables : public Simple<CSubTables> {
  using Simple::Simple;
  void ShowDialog(bool masterTables) override {
    d_.Note("CSubTables.ShowDialog", Flag(masterTables));
  }
};
class ProjSettings : public Simple<dlgProjSettings> {
  using Simple::Simple;
  void LaunchDialog() override { d_.Note("dlgProjSettings.LaunchDialog"); }
};
class UserOptions : public Simple<dlgUserOptions> {
  using Simple::Simple;
  void LaunchDialog() override { d_.Note("dlgUserOptions.LaunchDialog"); }
};

// Makes a function that builds a new double at each call. The context is copied into it, while `d`
// is held by reference. The return type is spelled out so that the pointer to the double becomes
// one to its base, as the maker's type asks.
template <class Double, class Base>
DialogFactory::Maker<Base> Plain(const DialogsContextRef& context, DialogDoubles& d) {
  return [context, &d]() -> std::shared_ptr<Base> { return std::make_shared<Double>(context, d); };
}

// The same for doubles that are forms, which are created through Form::New and not
// std::make_shared. Here these are the ones whose base name begins with dlg; a new double of that
// kind belongs with OfForm.
template <class Double, class Base>
DialogFactory::Maker<Base> OfForm(const DialogsContextRef& context, DialogDoubles& d) {
  return [context, &d]() -> std::shared_ptr<Base> { return forms::Form::New<Double>(context, d); };
}

}  // namespace

// Assigns a maker to each dialog. Nothing is built until a command asks for it, and each request
// gives a new object.
DialogFactory DialogDoubles::Factory(const DialogsContextRef& context) {
  DialogFactory f;
  // Windows are numbered in the order they are made, "DSW1", then "DSW2". The counter belongs to
  // this object, so names stay different even across several factories taken from it.
  f.DatasheetWindow = [this, context]() -> std::shared_ptr<CDatasheetWindow> {
    auto window =
        std::make_shared<RecordingDatasheetWindow>(context, *this, "DSW" + std::to_string(++windowCount_));
    // The list holds no ownership: a window lives as long as the command keeps it, and its release
    // can be observed through Windows().
    windows_.push_back(window);
    return window;
  };
  f.Datasheet = Plain<Datasheet, cDatasheet>(context, *this);
  f.DatasheetBuilder = Plain<DatasheetBuilder, cDatasheetBuilder>(context, *this);
  f.ExistForm = Plain<ExistForm, cExistForm>(context, *this);
  f.NewDoc = Plain<NewDoc, cNewDoc>(context, *this);
  f.NewPage = Plain<NewPage, cNewPage>(context, *this);
  f.RemoveForm = Plain<RemoveForm, cRemoveForm>(context, *this);
  f.ChooseFields = Plain<ChooseFields, cChooseFields>(context, *this);
  f.Tab = Plain<Tab, CTab>(context, *this);
  f.CustDSCategorize = OfForm<CustDSCategorize, dlgCustDSCategorize>(context, *this);
  f.CustSU = OfForm<CustSU, dlgCustSU>(context, *this);
  f.CreateList = Plain<CreateList, CCreateList>(context, *this);
  f.GenerateList = OfForm<GenerateList, dlgGenerateList>(context, *this);
  f.ConvertShapes = Plain<ConvertShapes, CConvertShapes>(context, *this);
  f.MigrateShape = OfForm<MigrateShape, dlgMigrateShape>(context, *this);
  f.ConversionWizard = Plain<ConversionWizard, CConversionWizard>(context, *this);
  f.TagEditor = Plain<TagEditor, CTagEditor>(context, *this);
  f.TagBuilder = Plain<TagBuilder, CTagBuilder>(context, *this);
  f.SubTables = Plain<SubTables, CSubTables>(context, *this);
  f.ProjSettings = OfForm<ProjSettings, dlgProjSettings>(context, *this);
  f.UserOptions = OfForm<UserOptions, dlgUserOptions>(context, *this);
  return f;
}

void DialogDoubles::Note(const std::string& member, const std::string& details) {
  // Without details the entry is the bare member name, with no blank after it.
  journal.push_back(details.empty() ? member : member + " " + details);
  // The entry is written first, so a failing call is still in the journal. `failing` holds member
  // names without details: with "cNewDoc.ShowForm" in it, that call raises an error with this name
  // as its source and the text "cNewDoc.ShowForm failed."
  if (script.failing.contains(member)) ole::Raise(ole::hr::kFail, member, member + " failed.");
}

// Returns the entries so far and leaves an empty journal, so the next call covers just what
// happened in between.
std::vector<std::string> DialogDoubles::Take() { return std::exchange(journal, {}); }

// Gives the windows still in use, in the order they were made, and skips those already released.
// The pointers returned own their windows, so holding on to the result keeps them alive longer
// than the command would.
std::vector<std::shared_ptr<RecordingDatasheetWindow>> DialogDoubles::Windows() const {
  std::vector<std::shared_ptr<RecordingDatasheetWindow>> alive;
  for (const auto& window : windows_)
    if (auto held = window.lock()) alive.push_back(held);
  return alive;
}

}  // namespace formbay::test
