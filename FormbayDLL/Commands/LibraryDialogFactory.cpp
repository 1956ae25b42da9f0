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

template <class T>
DialogFactory::Maker<T> Plain() {
  return [] { return std::make_shared<T>(); };
}

// Forms are made through the toolkit, which raises their Initialize and Terminate.
template <class T>
DialogFactory::Maker<T> Form() {
  return [] { return forms::Form::New<T>(); };
}

}  // namespace

DialogFactory LibraryDialogFactory() {
  DialogFactory factory;
  factory.DatasheetWindow = Plain<CDatasheetWindow>();
  factory.Datasheet = Plain<cDatasheet>();
  factory.DatasheetBuilder = Plain<cDatasheetBuilder>();
  factory.ExistForm = Plain<cExistForm>();
  factory.NewDoc = Plain<cNewDoc>();
  factory.NewPage = Plain<cNewPage>();
  factory.RemoveForm = Plain<cRemoveForm>();
  factory.ChooseFields = Plain<cChooseFields>();
  factory.Tab = Plain<CTab>();
  factory.CustDSCategorize = Form<dlgCustDSCategorize>();
  factory.CustSU = Form<dlgCustSU>();
  factory.CreateList = Plain<CCreateList>();
  factory.GenerateList = Form<dlgGenerateList>();
  factory.ConvertShapes = Plain<CConvertShapes>();
  factory.MigrateShape = Form<dlgMigrateShape>();
  factory.ConversionWizard = Plain<CConversionWizard>();
  factory.TagEditor = Plain<CTagEditor>();
  factory.TagBuilder = Plain<CTagBuilder>();
  factory.SubTables = Plain<CSubTables>();
  factory.ProjSettings = Form<dlgProjSettings>();
  factory.UserOptions = Form<dlgUserOptions>();
  return factory;
}

}  // namespace formbay
