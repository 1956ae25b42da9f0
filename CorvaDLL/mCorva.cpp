/*
 * Holds the core's fixed command data and its text lookup, and counts array elements for callers
 * that need errors kept apart. BuildCommandTable joins each row of kCommandRows with its display
 * name, which LoadResString takes from the one string table that CorvaStringTable builds on first
 * use. ArrayCountChecked stands by itself and shares no state with them.
 */
#include "mCorva.h"

#include <array>
#include <cstdint>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CorvaStrings.h"

// Declared outside namespace corva on purpose: inside it, this would declare a different function,
// corva::CorvaStrings.
std::string_view CorvaStrings();  // generated from Corva.strings

namespace corva {
namespace {

// The command table as data: number, group, undoable, undo-safe. The display
// names live in the string table (row 1000 + number).
struct CommandRow {
  // Serves twice: as the key of the built table and as the offset of the name's row in the string
  // table. Changing a number therefore also means moving its text.
  KSCmdNum number;
  // Decides which clients receive the command: those registered for the group, or every client for
  // KSCmdGroup_Global.
  KSCmdGroup group;
  // True for KSCmd_UpdateAssociation alone. Such a command can leave an undo unit in the host,
  // made from the undo and redo data its client hands back.
  bool undoAble;
  // False means that sending the command asks for a purge of the host's undo list, as
  // KSCmd_SetText does. A wrong true here would keep undo steps that the command has made stale.
  bool undoSafe;
};

// The size is written out, so a new row needs a larger number. With too many rows the code does
// not compile, but with too few the rest are filled with zeros without a word, and
// BuildCommandTable would add a command 0, a number the handler is expected to refuse. The order
// of the rows does not matter to BuildCommandTable, which files each one under its number.
constexpr std::array<CommandRow, 99> kCommandRows{{
    {KSCmd_AddComponentsToProject, KSCmdGroup_Drawings, false, false},
    {KSCmd_AddtoProject, KSCmdGroup_Project, false, false},
    {KSCmd_AssignDatasheetsWizard, KSCmdGroup_Dialogs, false, false},
    {KSCmd_BeforeDocumentClose, KSCmdGroup_Project, false, false},
    {KSCmd_BeforeDocumentSaveAs, KSCmdGroup_Project, false, false},
    {KSCmd_BeforePageDelete, KSCmdGroup_Drawings, false, false},
    {KSCmd_BeforeSelectionDelete, KSCmdGroup_Drawings, false, false},
    {KSCmd_CategorizeDatasheets, KSCmdGroup_Dialogs, false, false},
    {KSCmd_ChangeDisplayUnits, KSCmdGroup_Dialogs, false, false},
    {KSCmd_Convert50Drawing, KSCmdGroup_System, false, false},
    {KSCmd_Convert50Shape, KSCmdGroup_System, false, false},
    {KSCmd_CustomizeDatasheet, KSCmdGroup_Dialogs, false, false},
    {KSCmd_CustomizeList, KSCmdGroup_Dialogs, false, false},
    {KSCmd_CustomizeProjectInformation, KSCmdGroup_Datasheet, false, false},
    {KSCmd_CustomizeSheetFormat, KSCmdGroup_Dialogs, false, false},
    {KSCmd_Data3Changed, KSCmdGroup_Drawings, false, false},
    {KSCmd_DatasheetBuilder, KSCmdGroup_Dialogs, false, false},
    {KSCmd_DeleteChildShape, KSCmdGroup_Drawings, false, false},
    {KSCmd_DeletePIDShape, KSCmdGroup_Drawings, false, false},
    {KSCmd_DeleteShape, KSCmdGroup_Drawings, false, false},
    {KSCmd_DocumentCreated, KSCmdGroup_Project, false, false},
    {KSCmd_DocumentOpened, KSCmdGroup_Project, false, false},
    {KSCmd_DocumentSaved, KSCmdGroup_Project, false, false},
    {KSCmd_DocumentSavedAs, KSCmdGroup_Project, false, false},
    {KSCmd_DrawingClosed, KSCmdGroup_Drawings, false, false},
    {KSCmd_DrawingOpened, KSCmdGroup_Drawings, false, false},
    {KSCmd_EditDatasheet, KSCmdGroup_Datasheet, false, false},
    {KSCmd_EditField, KSCmdGroup_Dialogs, false, false},
    {KSCmd_EditProjectInformation, KSCmdGroup_Datasheet, false, false},
    {KSCmd_EditTagNumber, KSCmdGroup_Dialogs, false, false},
    {KSCmd_ExplorerDrawingSelected, KSCmdGroup_Drawings, false, true },
    {KSCmd_ExplorerShapeSelected, KSCmdGroup_Drawings, false, true },
    {KSCmd_GenerateList, KSCmdGroup_Dialogs, false, false},
    {KSCmd_GetAssociatedShapes, KSCmdGroup_Drawings, false, false},
    {KSCmd_GotoDrawing, KSCmdGroup_Drawings, false, false},
    {KSCmd_GotoShape, KSCmdGroup_Drawings, false, false},
    {KSCmd_HideDatasheetWindow, KSCmdGroup_Window, false, true },
    {KSCmd_HideProjectExplorer, KSCmdGroup_Window, false, true },
    {KSCmd_NavRespond, KSCmdGroup_Datasheet, false, false},
    {KSCmd_NewDatasheet, KSCmdGroup_Dialogs, false, false},
    {KSCmd_NewDrawing, KSCmdGroup_Dialogs, false, false},
    {KSCmd_NewList, KSCmdGroup_Dialogs, false, false},
    {KSCmd_NewOrExistingProject, KSCmdGroup_Project, false, false},
    {KSCmd_NewSheetFormat, KSCmdGroup_Dialogs, false, false},
    {KSCmd_PageAdded, KSCmdGroup_System, false, false},
    {KSCmd_KSAssociationAdded, KSCmdGroup_Public, false, false},
    {KSCmd_KSAssociationDeleted, KSCmdGroup_Public, false, false},
    {KSCmd_KSComponentAdded, KSCmdGroup_Public, false, false},
    {KSCmd_KSComponentDataChanged, KSCmdGroup_Public, false, false},
    {KSCmd_KSComponentDeleted, KSCmdGroup_Public, false, false},
    {KSCmd_KSComponentTagChanged, KSCmdGroup_Public, false, false},
    {KSCmd_KSDocumentAdded, KSCmdGroup_Public, false, false},
    {KSCmd_KSDocumentClosed, KSCmdGroup_Public, false, false},
    {KSCmd_KSDocumentOpened, KSCmdGroup_Public, false, false},
    {KSCmd_KSDocumentRemoved, KSCmdGroup_Public, false, false},
    {KSCmd_KSDocumentRenamed, KSCmdGroup_Public, false, false},
    {KSCmd_KSDocumentSaved, KSCmdGroup_Public, false, false},
    {KSCmd_PrintCategoryDatasheets, KSCmdGroup_Datasheet, false, false},
    {KSCmd_PrintDatasheets, KSCmdGroup_Datasheet, false, false},
    {KSCmd_QuerySelectionDelete, KSCmdGroup_Global, false, false},
    {KSCmd_RefreshDatasheetWindow, KSCmdGroup_Window, false, false},
    {KSCmd_RefreshExplorer, KSCmdGroup_Window, false, false},
    {KSCmd_RemoveDocument, KSCmdGroup_Dialogs, false, false},
    {KSCmd_RemovefromProject, KSCmdGroup_Project, false, false},
    {KSCmd_SelectFieldtoDisplay, KSCmdGroup_Dialogs, false, false},
    {KSCmd_SelectionAdded, KSCmdGroup_Drawings, false, true },
    {KSCmd_SetTabOrder, KSCmdGroup_Dialogs, false, false},
    {KSCmd_SetText, KSCmdGroup_Drawings, false, false},
    {KSCmd_ShapeAdded, KSCmdGroup_Drawings, false, false},
    {KSCmd_ShapeAddedThroughCode, KSCmdGroup_Drawings, false, false},
    {KSCmd_ShapeCHMoved, KSCmdGroup_Drawings, false, false},
    {KSCmd_ShapeConversionWizard, KSCmdGroup_Dialogs, false, false},
    {KSCmd_ShapeMoved, KSCmdGroup_Drawings, false, true },
    {KSCmd_ShowDatasheetWindow, KSCmdGroup_Window, false, true },
    {KSCmd_ShowProjectExplorer, KSCmdGroup_Window, false, true },
    {KSCmd_SolutionTerminate, KSCmdGroup_Global, false, false},
    {KSCmd_SynchronizeDatabase, KSCmdGroup_Drawings, false, false},
    {KSCmd_SynchronizeSheetFormatWithDB, KSCmdGroup_Drawings, false, false},
    {KSCmd_SystemofUnits, KSCmdGroup_Dialogs, false, false},
    {KSCmd_TagBuilder, KSCmdGroup_Dialogs, false, false},
    {KSCmd_TagSettings, KSCmdGroup_Dialogs, false, false},
    {KSCmd_TagSubstitution, KSCmdGroup_Dialogs, false, false},
    {KSCmd_TextChanged, KSCmdGroup_Drawings, false, false},
    {KSCmd_UpdateAssociation, KSCmdGroup_Drawings, true , true },
    {KSCmd_UpdateData3, KSCmdGroup_Drawings, false, true },
    {KSCmd_UpdateNavBar, KSCmdGroup_Datasheet, false, false},
    {KSCmd_UpdateShapePosition, KSCmdGroup_Drawings, false, true },
    {KSCmd_UserOptions, KSCmdGroup_Dialogs, false, false},
    {KSCmd_ShowPanely, KSCmdGroup_Global, false, false},
    {KSCmd_QuerySolutionTerminate, KSCmdGroup_Global, false, false},
    {KSCmd_NotifyNEP, KSCmdGroup_Global, false, false},
    {KSCmd_RefreshShapeReference, KSCmdGroup_Drawings, false, true },
    {KSCmd_UndoRedoAssociation, KSCmdGroup_Drawings, false, true },
    {KSCmd_DoAllShapeMoved, KSCmdGroup_Drawings, false, true },
    {KSCmd_RecognizeOpenDocs, KSCmdGroup_Project, false, false},
    {KSCmd_SetDocumentSaved, KSCmdGroup_Global, false, false},
    {KSCmd_DeleteActiveXControl, KSCmdGroup_Datasheet, false, false},
    {KSCmd_CloseDatasheet, KSCmdGroup_Project, false, false},
    {KSCmd_AnalyzeDrawing, KSCmdGroup_Drawings, false, false},
}};

}  // namespace

const ole::StringTable& CorvaStringTable() {
  // Built on the first call and kept until the program ends, so the returned reference stays good
  // and later calls do not read the strings again. The language makes this first initialization
  // happen once even when threads meet here.
  static const ole::StringTable table(CorvaStrings());
  return table;
}

std::string LoadResString(std::int32_t row) { return CorvaStringTable().Load(row); }

CommandTable BuildCommandTable() {
  CommandTable table;
  // Makes room for all rows at once, so the table need not grow while it is filled.
  table.reserve(kCommandRows.size());
  for (const CommandRow& row : kCommandRows) {
    KSCommand command;
    command.CmdNum = row.number;
    command.CmdGroup = row.group;
    // Command 68, for instance, takes its name from row 1068. A row that is missing gives an empty
    // name, not an error, so a forgotten text shows up only where the name is displayed or logged.
    command.CmdName = LoadResString(str::kInternalCommands + row.number);
    // The same for every command, which is why the rows have no column for it.
    command.Priority = 1;
    command.UndoAble = row.undoAble;
    command.UndoSafe = row.undoSafe;
    // The key comes from the row, as `command` is being moved from in the same call.
    table.emplace(row.number, std::move(command));
  }
  return table;
}

std::int32_t ArrayCountChecked(const ole::Variant& value, std::int16_t dimension) {
  // Kept outside the try, so that a failure to get at the array is passed on and can never be
  // taken for an empty one.
  const ole::SafeArray& array = value.Array();  // not an array: type mismatch, raised on
  try {
    // Widened to 64 bits before the subtraction. Bounds 0 to 4 give 5; bounds -1 to 2147483647
    // give 2147483649, which 32-bit arithmetic could not hold.
    const std::int64_t count =
        static_cast<std::int64_t>(array.UBound(dimension)) - array.LBound(dimension) + 1;
    // This overflow error passes through the catch below as well. Its number is not kSubscript, so
    // it is thrown on.
    if (count > INT32_MAX || count < INT32_MIN) ole::Raise(ole::rt::kOverflow, "mCorva::ArrayCountChecked");
    return static_cast<std::int32_t>(count);
  } catch (const ole::AutomationError& e) {
    if (e.Number() == ole::rt::kSubscript) return 0;  // no bounds yet
    // A bare throw passes on the same error object, with its number, source and description as
    // they were.
    throw;
  }
}

}  // namespace corva
