// The enumerations of the system core's type library. Their values cross
// library and automation boundaries as 32-bit numbers, so they are plain
// enumerations with fixed values, not enum classes.
#pragma once

#include <cstdint>

namespace corva {

// The 99 commands of the command table; each one's display name is row
// 1000 + number of the core's string table.
enum KSCmdNum : std::int32_t {
  KSCmd_AddComponentsToProject = 1,
  KSCmd_AddtoProject = 2,
  KSCmd_AssignDatasheetsWizard = 3,
  KSCmd_BeforeDocumentClose = 4,
  KSCmd_BeforeDocumentSaveAs = 5,
  KSCmd_BeforePageDelete = 6,
  KSCmd_BeforeSelectionDelete = 7,
  KSCmd_CategorizeDatasheets = 8,
  KSCmd_ChangeDisplayUnits = 9,
  KSCmd_Convert50Drawing = 10,
  KSCmd_Convert50Shape = 11,
  KSCmd_CustomizeDatasheet = 12,
  KSCmd_CustomizeList = 13,
  KSCmd_CustomizeProjectInformation = 14,
  KSCmd_CustomizeSheetFormat = 15,
  KSCmd_Data3Changed = 16,
  KSCmd_DatasheetBuilder = 17,
  KSCmd_DeleteChildShape = 18,
  KSCmd_DeletePIDShape = 19,
  KSCmd_DeleteShape = 20,
  KSCmd_DocumentCreated = 21,
  KSCmd_DocumentOpened = 22,
  KSCmd_DocumentSaved = 23,
  KSCmd_DocumentSavedAs = 24,
  KSCmd_DrawingClosed = 25,
  KSCmd_DrawingOpened = 26,
  KSCmd_EditDatasheet = 27,
  KSCmd_EditField = 28,
  KSCmd_EditProjectInformation = 29,
  KSCmd_EditTagNumber = 30,
  KSCmd_ExplorerDrawingSelected = 31,
  KSCmd_ExplorerShapeSelected = 32,
  KSCmd_GenerateList = 33,
  KSCmd_GetAssociatedShapes = 34,
  KSCmd_GotoDrawing = 35,
  KSCmd_GotoShape = 36,
  KSCmd_HideDatasheetWindow = 37,
  KSCmd_HideProjectExplorer = 38,
  KSCmd_NavRespond = 39,
  KSCmd_NewDatasheet = 40,
  KSCmd_NewDrawing = 41,
  KSCmd_NewList = 42,
  KSCmd_NewOrExistingProject = 43,
  KSCmd_NewSheetFormat = 44,
  KSCmd_PageAdded = 45,
  KSCmd_KSAssociationAdded = 46,
  KSCmd_KSAssociationDeleted = 47,
  KSCmd_KSComponentAdded = 48,
  KSCmd_KSComponentDataChanged = 49,
  KSCmd_KSComponentDeleted = 50,
  KSCmd_KSComponentTagChanged = 51,
  KSCmd_KSDocumentAdded = 52,
  KSCmd_KSDocumentClosed = 53,
  KSCmd_KSDocumentOpened = 54,
  KSCmd_KSDocumentRemoved = 55,
  KSCmd_KSDocumentRenamed = 56,
  KSCmd_KSDocumentSaved = 57,
  KSCmd_PrintCategoryDatasheets = 58,
  KSCmd_PrintDatasheets = 59,
  KSCmd_QuerySelectionDelete = 60,
  KSCmd_RefreshDatasheetWindow = 61,
  KSCmd_RefreshExplorer = 62,
  KSCmd_RemoveDocument = 63,
  KSCmd_RemovefromProject = 64,
  KSCmd_SelectFieldtoDisplay = 65,
  KSCmd_SelectionAdded = 66,
  KSCmd_SetTabOrder = 67,
  KSCmd_SetText = 68,
  KSCmd_ShapeAdded = 69,
  KSCmd_ShapeAddedThroughCode = 70,
  KSCmd_ShapeCHMoved = 71,
  KSCmd_ShapeConversionWizard = 72,
  KSCmd_ShapeMoved = 73,
  KSCmd_ShowDatasheetWindow = 74,
  KSCmd_ShowProjectExplorer = 75,
  KSCmd_SolutionTerminate = 76,
  KSCmd_SynchronizeDatabase = 77,
  KSCmd_SynchronizeSheetFormatWithDB = 78,
  KSCmd_SystemofUnits = 79,
  KSCmd_TagBuilder = 80,
  KSCmd_TagSettings = 81,
  KSCmd_TagSubstitution = 82,
  KSCmd_TextChanged = 83,
  KSCmd_UpdateAssociation = 84,
  KSCmd_UpdateData3 = 85,
  KSCmd_UpdateNavBar = 86,
  KSCmd_UpdateShapePosition = 87,
  KSCmd_UserOptions = 88,
  KSCmd_ShowPanely = 89,
  KSCmd_QuerySolutionTerminate = 90,
  KSCmd_NotifyNEP = 91,
  KSCmd_RefreshShapeReference = 92,
  KSCmd_UndoRedoAssociation = 93,
  KSCmd_DoAllShapeMoved = 94,
  KSCmd_RecognizeOpenDocs = 95,
  KSCmd_SetDocumentSaved = 96,
  KSCmd_DeleteActiveXControl = 97,
  KSCmd_CloseDatasheet = 98,
  KSCmd_AnalyzeDrawing = 99,
};

constexpr std::int32_t kFirstCommand = KSCmd_AddComponentsToProject;
constexpr std::int32_t kLastCommand = KSCmd_AnalyzeDrawing;

// The groups that decide which clients receive a command.
enum KSCmdGroup : std::int32_t {
  KSCmdGroup_Global = 0,
  KSCmdGroup_Datasheet = 1,
  KSCmdGroup_Dialogs = 2,
  KSCmdGroup_Drawings = 3,
  KSCmdGroup_Project = 4,
  KSCmdGroup_Public = 5,
  KSCmdGroup_System = 6,
  KSCmdGroup_Window = 7,
};

// How a command is sent: at once inside DoCommand, or on one of the queues
// that run when the host is idle.
enum KSCmdPriority : std::int32_t {
  KS_DoNow = 0,
  KS_QueueIt = 1,
  KS_DoLast = 2,
};

enum KSCmdState : std::int32_t {
  KS_Do = 0,
  KS_Undo = 1,
  KS_Redo = 2,
};

// Flags of a context change broadcast.
enum KSContextAreas : std::int32_t {
  KSContextSelectionChanged = 1,
  KSContextWindowChanged = 2,
  KSContextOptionsSettingsChanged = 4,
};

// Kinds of log entry (CProcessGlobals::LogItem).
enum KSLogTypes : std::int32_t {
  KSLogTypeEvent = 1,
  KSLogTypeCommand = 2,
  KSLogTypeError = 4,
  KSLogTypeWaypoint = 8,
};

// States of a known document window (CDocWindow::WindowState).
enum KSDocWindowStates : std::int32_t {
  KSDocWinStateClosed = 0,
  KSDocWinStateActive = 1,
  KSDocWinStateInactive = 2,
};

// Document kinds as the project reports them (cProject.GetDocType).
enum pidDocumentTypes : std::int32_t {
  pidDocTypeUnknown = 0,
  pidDocTypeDrawing = 1,
  pidDocTypeDatasheet = 2,
  pidDocTypeList = 3,
  pidDocTypeSheetFormat = 4,
  pidDocTypeDatasheetRunMode = 5,
  pidDocTypeProjectInformation = 6,
  pidDocTypeNotInProject = 7,
};

// Codes that engineering shapes write into their cell "User._Action".
enum pidShapeActions : std::int32_t {
  pidActionNone = 0,
  pidActionShowDatasheet = 1,
  pidActionShowQuickData = 2,
  pidActionJumpToCell = 3,
  pidActionChangeDisplayUnit = 4,
  pidActionEditField = 5,
  pidActionTagBuilder = 6,
  pidActionDSFieldBuilder = 7,
  pidActionSetTabOrder = 8,
  pidActionEditTag = 9,
  pidActionDoubleClick = 10,
};

// What a double click on an engineering shape does (user option).
enum pidDblClickOptions : std::int32_t {
  pidDblClickTag = 0,
  pidDblClickDataTable = 1,
  pidDblClickDatasheet = 2,
};

// Component changes reported to the user-interface library.
enum pidKXLShapeCommands : std::int32_t {
  pidKXLShapeAdded = 1,
  pidKXLShapeDeleted = 2,
  pidKXLTagChanged = 3,
  pidKXLShapeSelected = 4,
};

// Document changes reported to the user-interface library.
enum pidKXLDocumentActions : std::int32_t {
  pidKXLDocAdd = 1,
  pidKXLDocRemove = 2,
  pidKXLDocOpened = 3,
  pidKXLDocClosed = 4,
  pidKXLDocAddOpen = 5,
  pidKXLDocActivated = 6,
  pidKXLDocRenamed = 7,
};

// Requests to the Datasheet Navigator.
enum pidNavBarCommands : std::int32_t {
  pidNavBarStart = 1,
  pidNavBarStop = 2,
  pidNavBarUpdate = 3,
};

// Where the current record of a navigation stands.
enum pidNavBarRecordStates : std::int32_t {
  pidNavRecordFirst = 1,
  pidNavRecordMid = 2,
  pidNavRecordLast = 3,
  pidNavRecordOnly = 4,
};

// Column "_ComponentStatus" of a component row.
enum pidComponentStatus : std::int32_t {
  pidCompStatusIncomplete = 0,
  pidCompStatusComplete = 1,
  pidCompStatusTagConflict = 2,
};

}  // namespace corva
