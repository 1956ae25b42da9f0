/*
 * Builds a table of makers, each a closure that creates one kind of object on demand and passes it
 * the context. Nothing is constructed while the table is filled; an object comes into being when
 * its maker is called. Two templates supply the closures, one for ordinary classes and one for
 * forms, and the choice between them decides how the object is brought to life.
 */
#include "FormbayDLL/Commands/LibraryDialogFactory.h"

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
#include "FormbayDLL/Lists/CCreateList.h"
#include "FormbayDLL/Lists/dlgGenerateList.h"
#include "FormbayDLL/Wizard/CConversionWizard.h"

namespace formbay {
namespace {

// The maker creates the object directly with make_shared, so no toolkit step runs. A forms::Form
// class registered this way would miss its Initialize event.
template <class T>
DialogFactory::Maker<T> Plain(const DialogsContextRef& context) {
  // Captured by value, so the maker keeps its own copy of the context reference after this
  // function has returned.
  return [context] { return std::make_shared<T>(context); };
}

// Forms are made through the toolkit, which raises their Initialize and Terminate.
template <class T>
DialogFactory::Maker<T> Form(const DialogsContextRef& context) {
  return [context] { return forms::Form::New<T>(context); };
}

}  // namespace

DialogFactory LibraryDialogFactory(const DialogsContextRef& context) {
  // A new class needs its member assigned here, with Form for classes derived from forms::Form and
  // Plain for the others.
  DialogFactory factory;
  factory.DatasheetWindow = Plain<CDatasheetWindow>(context);
  factory.Datasheet = Plain<cDatasheet>(context);
  factory.DatasheetBuilder = Plain<cDatasheetBuilder>(context);
  factory.ExistForm = Plain<cExistForm>(context);
  factory.NewDoc = Plain<cNewDoc>(context);
  factory.NewPage = Plain<cNewPage>(context);
  factory.RemoveForm = Plain<cRemoveForm>(context);
  factory.ChooseFields = Plain<cChooseFields>(context);
  factory.Tab = Plain<CTab>(context);
  factory.CustDSCategorize = Form<dlgCustDSCategorize>(context);
  factory.CustSU = Form<dlgCustSU>(context);
  factory.CreateList = Plain<CCreateList>(context);
  factory.GenerateList = Form<dlgGenerateList>(context);
  factory.ConvertShapes = Plain<CConvertShapes>(context);
  factory.MigrateShape = Form<dlgMigrateShape>(context);
  factory.ConversionWizard = Plain<CConversionWizard>(context);
  factory.TagEditor = Plain<CTagEditor>(context);
  factory.TagBuilder = Plain<CTagBuilder>(context);
  factory.SubTables = Plain<CSubTables>(context);
  factory.ProjSettings = Form<dlgProjSettings>(context);
  factory.UserOptions = Form<dlgUserOptions>(context);
  return factory;
}

}  // namespace formbay
