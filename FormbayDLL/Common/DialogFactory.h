// DialogFactory: where the command client gets the objects its commands
// create: the Datasheet Window and datasheet documents, the form
// customization, list, conversion and wizard objects and forms, and the tag
// and option dialogs. One factory for the library, held in the library
// context, so that each command creates its object in one place and a test
// can put its own objects in their place. The header only declares the
// classes, so every subsystem can reach the factory without including the
// others; the library's own factory is LibraryDialogFactory (Commands/).
//
// A class whose subsystem is not built yet is declared with the members the
// command client uses; what the factory makes of it raises an error naming
// the class (RaiseNotBuilt), so a command that needs it fails, is logged as
// failed and changes nothing.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace formbay {

class CDatasheetWindow;
class cDatasheet;
class cDatasheetBuilder;
class cExistForm;
class cNewDoc;
class cNewPage;
class cRemoveForm;
class cChooseFields;
class CTab;
class dlgCustDSCategorize;
class dlgCustSU;
class CCreateList;
class dlgGenerateList;
class CConvertShapes;
class dlgMigrateShape;
class CConversionWizard;
class CTagEditor;
class CTagBuilder;
class CSubTables;
class dlgProjSettings;
class dlgUserOptions;

struct DialogFactory {
  template <class T>
  using Maker = std::function<std::shared_ptr<T>()>;

  // Datasheet editing.
  Maker<CDatasheetWindow> DatasheetWindow;
  Maker<cDatasheet> Datasheet;
  Maker<cDatasheetBuilder> DatasheetBuilder;
  // Form customization.
  Maker<cExistForm> ExistForm;
  Maker<cNewDoc> NewDoc;
  Maker<cNewPage> NewPage;
  Maker<cRemoveForm> RemoveForm;
  Maker<cChooseFields> ChooseFields;
  Maker<CTab> Tab;
  Maker<dlgCustDSCategorize> CustDSCategorize;
  Maker<dlgCustSU> CustSU;
  // Lists.
  Maker<CCreateList> CreateList;
  Maker<dlgGenerateList> GenerateList;
  // Shape conversion and migration, the conversion wizard.
  Maker<CConvertShapes> ConvertShapes;
  Maker<dlgMigrateShape> MigrateShape;
  Maker<CConversionWizard> ConversionWizard;
  // The tag and option dialogs of the command client's own subsystem.
  Maker<CTagEditor> TagEditor;
  Maker<CTagBuilder> TagBuilder;
  Maker<CSubTables> SubTables;
  Maker<dlgProjSettings> ProjSettings;
  Maker<dlgUserOptions> UserOptions;
};

// Raises the error of a class that is not built yet: "<class> is not built yet.".
[[noreturn]] void RaiseNotBuilt(std::string_view className);

}  // namespace formbay
