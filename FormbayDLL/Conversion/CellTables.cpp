/*
 * Builds, for each type of shape, the ordered list of formulas for its cells, where an entry names
 * a section, a row, a cell and a formula. Equipment, Pipeline and Annotation are written out,
 * partly from shared blocks that Join strings together. Valve and Instrument are edits of
 * Equipment, Signal line of Pipeline and Label of Annotation, so a change to a base table also
 * reaches the tables derived from it. Edits find their place by section, row and cell, so before a
 * base entry is removed or moved, check the edits that name it.
 */
#include <initializer_list>
#include <vector>

#include "FormbayDLL/Conversion/CellTable.h"
#include "FormbayDLL/FormbayStrings.h"

// The seven cell tables. Rows in quotes are row numbers or the names of the
// rows the type's builder made; a formula's English texts are replaced by
// the string table's texts of the rows that follow it.

namespace formbay {

namespace {

// Blocks several tables share, in the order they write them.
std::vector<CellEntry> Join(std::initializer_list<std::vector<CellEntry>> blocks) {
  // The result is a new list, so the shared blocks stay as they are and can go into several
  // tables. Nothing is sorted or merged: if two blocks name the same cell, both entries stay, the
  // later block's after the earlier one's.
  std::vector<CellEntry> entries;
  // Appending at the end keeps both the order of the blocks and the order inside each block.
  // Blocks of 13 and 13 entries give 26, with the second block starting at index 13; an empty
  // block adds nothing.
  for (const auto& block : blocks) entries.insert(entries.end(), block.begin(), block.end());
  return entries;
}

// Three guards that set the line pattern, weight and colour back to 9, 0.24 pt and 2.
const std::vector<CellEntry>& LineGuards() {
  // Each guard tests the cell it sets, so it comes to rest after one correction: a LinePattern of
  // 1 differs from 9, SETF writes 9, and the next evaluation finds them equal and gives 0. The
  // value tested and the value written must therefore stay the same in each formula. Equipment
  // takes this block through Join, while Label inserts it after its last geometry entry, which
  // puts it at the same place in the order.
  static const std::vector<CellEntry> block = {
      {6, "0", 2, R"(=IF(LinePattern<>9,SETF("LinePattern",9),0))"},
      {6, "0", 3, R"(=IF(LineWeight<>0.24 pt,SETF("LineWeight",0.24 pt),0))"},
      {6, "0", 4, R"(=IF(LineColor<>2,SETF("LineColor",2),0))"},
  };
  return block;
}

// Fixed settings of section 1, row 22.
const std::vector<CellEntry>& FixedRow22() {
  // The cells are listed as 0, 1, 4, 3, 2, and Join keeps that order. Equipment and Annotation
  // include this block, and so pass it on to Valve, Instrument and Label; Pipeline and Signal line
  // have no entries for row 22.
  static const std::vector<CellEntry> block = {
      {1, "22", 0, R"(0)"},
      {1, "22", 1, R"(2)"},
      {1, "22", 4, R"(1)"},
      {1, "22", 3, R"(0)"},
      {1, "22", 2, R"(0)"},
  };
  return block;
}

// Fixed formats of the shape's text: the first rows of sections 3 and 4.
const std::vector<CellEntry>& TextFormats() {
  // Kept apart from FixedFormats because Pipeline needs these entries without the ones for section
  // 1 rows 2 and 3. A change here reaches all the tables, through FixedFormats for Equipment and
  // Annotation and directly for Pipeline, and from those three to the derived ones.
  static const std::vector<CellEntry> block = {
      {3, "0", 0, R"(0)"},
      {3, "0", 1, R"(0)"},
      {3, "0", 2, R"(0)"},
      {3, "0", 3, R"(0)"},
      {3, "0", 4, R"(0)"},
      {3, "0", 7, R"(6 pt)"},
      {4, "0", 0, R"(0 in)"},
      {4, "0", 1, R"(0 in)"},
      {4, "0", 2, R"(0 in)"},
      {4, "0", 3, R"(-1.2)"},
      {4, "0", 4, R"(0 pt)"},
      {4, "0", 5, R"(0 pt)"},
      {4, "0", 6, R"(1)"},
  };
  return block;
}

// Fixed formats: section 1 rows 2 and 3, then those of the text.
const std::vector<CellEntry>& FixedFormats() {
  // The 13 entries for rows 2 and 3 come first and the 13 of TextFormats follow, 26 in all. Join
  // copies the text entries when this function is first called, and that call builds TextFormats
  // first if it does not exist yet, so the order in which the blocks are asked for does not
  // matter.
  static const std::vector<CellEntry> block = Join({{
      {1, "2", 0, R"(=0.24 pt)"},
      {1, "2", 1, R"(2)"},
      {1, "2", 2, R"(9)"},
      {1, "2", 3, R"(0 in)"},
      {1, "2", 5, R"(0)"},
      {1, "2", 6, R"(0)"},
      {1, "2", 7, R"(0)"},
      {1, "3", 1, R"(0)"},
      {1, "3", 2, R"(1)"},
      {1, "3", 0, R"(1)"},
      {1, "3", 4, R"(1)"},
      {1, "3", 5, R"(0)"},
      {1, "3", 3, R"(0)"},
  }, TextFormats()});
  return block;
}

// Fixed settings of the text block, section 1 row 11.
const std::vector<CellEntry>& TextBlockMargins() {
  // Used by Equipment and Annotation. Pipeline writes row 11 itself, with 4 pt in cells 0 to 3
  // where this block has zero, so a change here does not reach Pipeline or Signal line.
  static const std::vector<CellEntry> block = {
      {1, "11", 4, R"(1)"},
      {1, "11", 2, R"(0 in)"},
      {1, "11", 3, R"(0 in)"},
      {1, "11", 0, R"(0)"},
      {1, "11", 1, R"(0 in)"},
      {1, "11", 5, R"(0 in)"},
  };
  return block;
}

// Fixed settings of section 1 row 23 and an empty text constant in row 16.
const std::vector<CellEntry>& RemainingSettings() {
  // Used by Equipment and Annotation. Pipeline lists the same cells itself because three values
  // differ: its cells 2 and 8 of row 23 are 0 and its cell 10 is 1. A cell added here for every
  // type has to be added there too.
  static const std::vector<CellEntry> block = {
      {1, "23", 2, R"(1)"},
      {1, "23", 8, R"(1)"},
      {1, "23", 9, R"(0)"},
      {1, "23", 10, R"(0)"},
      {1, "23", 16, R"(0)"},
      {1, "23", 17, R"(0)"},
      {1, "23", 12, R"(0)"},
      {1, "23", 13, R"(0)"},
      {1, "23", 14, R"(0)"},
      {1, "16", 0, R"("")"},
  };
  return block;
}

}  // namespace

// The base of the valve and instrument tables. Handle rows count from 0 while the names in
// formulas count from 1, so the text handle in row 0 is Controls.X1 and the association handle in
// row 1 is Controls.X2. Three places must agree on the second handle: _AssocRow holds 2, the
// association line ends at Controls.X2 and Controls.Y2, and the handle's own entries are in row 1.
// The table is made once, on the first call, and lives until the program ends, so callers may keep
// the reference.
const CellTable& EquipmentTable() {
  // _TextCH is 5 when the tag is hidden or the text without its margins is narrower than 0.1 pt,
  // and 0 otherwise. The text handle adds it to 2 or 4: a handle right of the middle gives 1*2+2 =
  // 4, or 9 with the tag hidden; one on the left gives 2, or 7. The text angle cancels the shape's
  // rotation: at 90 degrees it is -90, and a single flip turns the sign to +90. The block is at
  // least eight character sizes wide, 64 pt for 8 pt text.
  static const CellTable table(
      "Equipment",
      Join(
          {{
               // User cells.
               {242, "_HideTag", 0, R"(0)"},
               {242, "_HideTag", 1, R"("Determines if the tag should be shown or hidden")"},
               {242, "_TagShownInLabel", 0, R"(0)"},
               {242, "_TagShownInLabel", 1, R"("Set when an automatic label shows pipeline tag.")"},
               {242, "_TextCH", 0,
                R"(=IF(OR(Sheet.0!User._HideTag,User._TagShownInLabel,User._HideTag,TEXTWIDTH(TheText)-LeftMargin-RightMargin<0.1 pt),5,0))"},
               {242, "_TextCH", 1, R"("Determines text control handle visibility")"},
               {242, "_Action", 0, R"(0)"},
               {242, "_Action", 1, R"("Command executed by right mouse menu")"},
               {242, "_AssocRow", 0, R"(2)"},
               {242, "_AssocRow", 1, R"("Row number of Association control handle")"},
               {242, "_AssocStatus", 0, R"(0)"},
               {242, "_AssocStatus", 1, R"("Association status of shape - CHI Tip")"},
               {242, "_ShapeSelected", 0, R"(0)"},
               {242, "_ShapeSelected", 1, R"("Is shape currently selected")"},
               {242, "_ShowAssocLine", 0, R"(0)"},
               {242, "_ShowAssocLine", 1, R"("Determines Association line visibility")"},
               // The association connection point.
               {7, "Association", 0, R"(LocPinX)"},
               {7, "Association", 1, R"(LocPinY)"},
               {7, "Association", 2, R"(0 in)"},
               {7, "Association", 3, R"(0 in)"},
               {7, "Association", 4, R"(0)"},
               // The menu.
               {240, "0", 3, R"(=SETF("User._Action",1))"},
               {240, "0", 0, R"("Edit Datasheet")", {str::kEditDatasheetMenu}},
               {240,
                "0",
                1,
                R"("Display datasheet for the selected shape.")",
                {str::kEditDatasheetPrompt}},
               {240, "1", 3, R"(=SETF("User._Action",9))"},
               {240, "1", 0, R"("Edit Tag Number...")", {str::kEditTagNumberMenu}},
               {240,
                "1",
                1,
                R"("Displays Edit tag dialog for changing the shape tag.")",
                {str::kEditTagNumberPrompt}},
               {240, "2", 0, R"("_")"},
               {240, "3", 3, R"(=SETF("User._ShowAssocLine",NOT(User._ShowAssocLine)))"},
               {240, "3", 0, R"("Show Association Line")", {str::kShowAssociationMenu}},
               {240,
                "3",
                1,
                R"("Makes Association line visible even when shape is not selected.")",
                {str::kShowAssociationPrompt}},
               {240, "3", 4, R"(=User._ShowAssocLine)"},
               {240, "4", 3, R"(=SETF("User._HideTag",NOT(User._HideTag)))"},
               {240, "4", 0, R"("Hide Tag")", {str::kHideTagMenu}},
               {240, "4", 1, R"("Show / Hide the tag for this shape.")", {str::kHideTagPrompt}},
               {240, "4", 4, R"(User._HideTag)"},
               {240, "5", 0, R"("_")"},
               // The text handle (row 0) and the association handle (row 1).
               {9, "0", 0, R"(=Width*0.5)"},
               {9, "0", 1, R"(=-0.0625 in)"},
               {9, "0", 2, R"(=Width*0.5)"},
               {9, "0", 3, R"(=Height*0.5)"},
               {9, "0", 4, R"(=(Controls.X1>Width/2)*2+2+User._TextCH)"},
               {9, "0", 5, R"(=(Controls.Y1>Height/2)*2+2)"},
               {9, "0", 6, R"(0)"},
               {9, "0", 8, R"("Reposition Text")", {str::kRepositionTextMenu}},
               {9, "1", 0, R"(=Width*0.5)"},
               {9, "1", 1, R"(=Height*0.5)"},
               {9, "1", 2, R"(=LocPinX)"},
               {9, "1", 3, R"(=LocPinY)"},
               {9, "1", 4, R"(0)", {}, true},
               {9, "1", 5, R"(0)", {}, true},
               {9, "1", 6, R"(1)"},
               {9,
                "1",
                8,
                R"(=INDEX(User._AssocStatus,"Glue handle to another shape to form an Association;Drag handle off of shape to remove Association;Drag shape off of pipeline to remove Association",,"Error: Unknown Association code"))",
                {str::kAssociationStatusTexts, str::kUnknownAssociationCode}},
               // The association line.
               {10, "0", 0, R"(1)"},
               {10, "0", 2, R"(=AND(User._ShowAssocLine=0,User._ShapeSelected=0))"},
               {10, "0", 1, R"(0)"},
               {10, "0", 3, R"(1)"},
               {10, "1", 0, R"(=LocPinX)"},
               {10, "1", 1, R"(=LocPinY)"},
               {10, "2", 0, R"(=Controls.X2)"},
               {10, "2", 1, R"(=Controls.Y2)"},
           },
           // Line guards.
           LineGuards(),
           {
               // Fixed settings of rows 15 and 22; row 17 hides the text.
               {1, "15", 11, R"(1)"},
               {1, "15", 13, R"(1)"},
               {1, "15", 14, R"(0)"},
               {1, "17", 5, R"(=OR(User._HideTag,User._TagShownInLabel,Sheet.0!User._HideTag))"},
               {1, "17", 0, R"(0)"},
               {1, "17", 1, R"(0)"},
               {1, "17", 2, R"(0)"},
               {1, "17", 3, R"(0)"},
               {1, "17", 4, R"(0)"},
               {1, "17", 13, R"(1)"},
               {1, "17", 17, R"(0)"},
               {1, "17", 8, R"(0)"},
               {1, "17", 18, R"(0)"},
           },
           FixedRow22(),
           // Fixed formats.
           FixedFormats(),
           // The text block.
           TextBlockMargins(),
           {
               {1, "12", 0, R"(=Controls.X1)"},
               {1, "12", 1, R"(=Controls.Y1)"},
               {1, "12", 2, R"(=GUARD(MAX(TEXTWIDTH(TheText),8*Char.Size)))"},
               {1, "12", 3, R"(=GUARD(TEXTHEIGHT(TheText,TxtWidth)))"},
               {1, "12", 4, R"(=TxtWidth*0.5)"},
               {1, "12", 5, R"(=TxtHeight*0.5)"},
               {1, "12", 6, R"(=IF(FlipX,-1,1)*IF(FlipY,-1,1)*(-1*Angle))"},
               // The double click.
               {1, "5", 2, R"(=SETF("User._Action",10))"},
           },
           // Remaining fixed settings.
           RemainingSettings()}));
  // The association tip is picked by counting from 0: status 0 gives the first of the three texts
  // between semicolons, status 2 the last, and status 3 the error text. The entry names two string
  // table rows, the list first and the error text second, so a translated list must keep three
  // texts in the same order, parted by semicolons.
  return table;
}

// A valve's association point and one fixed setting of its text; text
// hiding comes after the fixed cells of its row.
const CellTable& ValveTable() {
  // Replacing an entry with an empty list removes it. The hiding formula of row 17 is removed from
  // its place ahead of cell 0 and put back, unchanged, after cell 4; without the removal the table
  // would hold cell 5 twice. The formula is a copy of the one in EquipmentTable, so a change to
  // the hiding rule there has to be made here and in InstrumentTable as well. Whatever these edits
  // do not name, the menu, both handles and the line guards among them, comes from Equipment.
  static const CellTable table = EquipmentTable().Derive("Valve", {
      CellEdit::Replace({7, "Association", 3}, {{7, "Association", 3, R"(1 in)"}}),
      CellEdit::Replace({7, "Association", 4}, {{7, "Association", 4, R"(1)"}}),
      CellEdit::Replace({1, "17", 5}, {}),
      CellEdit::InsertAfter({1, "17", 4},
                            {{1, "17", 5, R"(=OR(User._HideTag,User._TagShownInLabel,Sheet.0!User._HideTag))"}}),
      CellEdit::Replace({1, "17", 13}, {{1, "17", 13, R"(4)"}}),
  });
  return table;
}

// An instrument's width follows its text on request, its tag starts at
// mid-height and turns with it, and the statuses 3 and 4 show the second
// and third association tips.
const CellTable& InstrumentTable() {
  // _SetWidth rounds the text width up to a multiple of 0.125, so 0.3 becomes 0.375, and
  // DEPENDSON(Width) makes it run again when the width is changed by hand, which undoes the change
  // while resizing is on. The tip takes 2 off a status above 2: 3 gives index 1, 4 gives index 2,
  // and 5 gives index 3, past the three texts, so the error text. The resize item takes menu row
  // 5, where Equipment has a separator, and a new separator follows in row 6.
  static const CellTable table = EquipmentTable().Derive(
      "Instrument",
      {
          CellEdit::InsertAfter(
              {242, "_TextCH", 1},
              {{242, "_ResizeWithText", 0, R"(0)"},
               {242, "_ResizeWithText", 1, R"("Determines whether geometry resizes with text")"}}),
          CellEdit::InsertAfter(
              {242, "_ShowAssocLine", 1},
              {{242, "_SetWidth", 0,
                R"(=IF(User._ResizeWithText=1,SETF("Width",CEILING(TxtWidth,0.125)),0)+DEPENDSON(Width))"}}),
          CellEdit::Replace(
              {240, "5", 0},
              {{240, "5", 3, R"(=SETF("User._ResizeWithText",NOT(User._ResizeWithText)))"},
               {240, "5", 0, R"("Resize Shape with Text")", {str::kResizeWithTextMenu}},
               {240,
                "5",
                1,
                R"("Automatically adjusts shape size based on text width.")",
                {str::kResizeWithTextPrompt}},
               {240, "5", 4, R"(=User._ResizeWithText)"},
               {240, "6", 0, R"("_")"}}),
          CellEdit::Replace({9, "0", 1}, {{9, "0", 1, R"(=Height*0.5)"}}),
          CellEdit::Replace(
              {9, "1", 8},
              {{9,
                "1",
                8,
                R"(=INDEX(IF(User._AssocStatus>2,User._AssocStatus-2,User._AssocStatus),"Glue handle to another shape to form an Association;Drag handle off of shape to remove Association;Drag shape off of pipeline to remove Association",,"Error: Unknown Association code"))",
                {str::kAssociationStatusTexts, str::kUnknownAssociationCode}}}),
          CellEdit::InsertBefore({1, "15", 11}, {{1, "15", 0, R"(=User._ResizeWithText)"}}),
          CellEdit::Replace({1, "17", 5}, {}),
          CellEdit::InsertAfter(
              {1, "17", 4},
              {{1, "17", 5, R"(=OR(User._HideTag,User._TagShownInLabel,Sheet.0!User._HideTag))"}}),
          CellEdit::Replace({1, "17", 13}, {{1, "17", 13, R"(4)"}}),
          CellEdit::Replace({1, "12", 2},
                            {{1, "12", 2, R"(=GUARD(MAX(TEXTWIDTH(TheText),2*Char.Size)))"}}),
          CellEdit::Replace({1, "12", 6}, {{1, "12", 6, R"(0)"}}),
      });
  return table;
}

// The base of the signal line table. It has one handle, for the text, and no association cells,
// handle or line, and it takes none of the line guards, so pattern, weight and colour are not set
// back. Of the shared blocks it uses only TextFormats; a change to the others has to be repeated
// here if it is meant for pipelines too.
const CellTable& PipelineTable() {
  // _TextCH takes both margins off the text width because they are 4 pt each here: a measured
  // width of 8 pt leaves 0, below 0.1 pt, and the value becomes 5. Cells 2 and 3 of the handle
  // point at the handle itself, whereas Equipment points them at the middle of the shape. GUARD
  // stands around the position of the text block, which keeps it tied to the handle, while its
  // width and height, guarded in Equipment, are left open here.
  static const CellTable table(
      "Pipeline",
      Join(
          {{
               // User cells.
               {242, "_HideTag", 0, R"(0)"},
               {242, "_HideTag", 1, R"("Determines if the tag should be shown or hidden")"},
               {242, "_TagShownInLabel", 0, R"(0)"},
               {242, "_TagShownInLabel", 1, R"("Set when an automatic label shows pipeline tag.")"},
               {242, "_TextCH", 0,
                R"(=IF(OR(Sheet.0!User._HideTag,User._TagShownInLabel,User._HideTag,TEXTWIDTH(TheText)-LeftMargin-RightMargin<0.1 pt),5,0))"},
               {242, "_TextCH", 1, R"("Determines text control handle visibility")"},
               {242, "_Action", 0, R"(0)"},
               {242, "_Action", 1, R"("Command executed by right mouse menu")"},
               {242, "_ShapeSelected", 0, R"(0)"},
               {242, "_ShapeSelected", 1, R"("Is shape currently selected")"},
               // The menu.
               {240, "0", 3, R"(=SETF("User._Action",1))"},
               {240, "0", 0, R"("Edit Datasheet")", {str::kEditDatasheetMenu}},
               {240,
                "0",
                1,
                R"("Display datasheet for the selected shape.")",
                {str::kEditDatasheetPrompt}},
               {240, "1", 3, R"(=SETF("User._Action",9))"},
               {240, "1", 0, R"("Edit Tag Number...")", {str::kEditTagNumberMenu}},
               {240,
                "1",
                1,
                R"("Displays Edit tag dialog for changing the shape tag.")",
                {str::kEditTagNumberPrompt}},
               {240, "2", 0, R"("_")"},
               {240, "3", 3, R"(=SETF("User._HideTag",NOT(User._HideTag)))"},
               {240, "3", 0, R"("Hide Tag")", {str::kHideTagMenu}},
               {240, "3", 1, R"("Show / Hide the tag for this shape.")", {str::kHideTagPrompt}},
               {240, "3", 4, R"(User._HideTag)"},
               {240, "4", 0, R"("_")"},
               // The text handle.
               {9, "0", 0, R"(0.25 in)"},
               {9, "0", 1, R"(-0.25 in)"},
               {9, "0", 2, R"(=Controls.X1)"},
               {9, "0", 3, R"(=Controls.Y1)"},
               {9, "0", 4, R"(=(Controls.X1>Width/2)*2+2+User._TextCH)"},
               {9, "0", 5, R"(=(Controls.Y1>Height/2)*2+2)"},
               {9, "0", 6, R"(0)"},
               {9, "0", 8, R"("Reposition Text")", {str::kRepositionTextMenu}},
               // Fixed settings of row 15.
               {1, "15", 11, R"(1)"},
               {1, "15", 13, R"(0)"},
               {1, "15", 14, R"(0)"},
               // Row 17 hides the text.
               {1, "17", 5, R"(=OR(User._HideTag,User._TagShownInLabel,Sheet.0!User._HideTag))"},
               {1, "17", 0, R"(0)"},
               {1, "17", 1, R"(0)"},
               {1, "17", 2, R"(0)"},
               {1, "17", 3, R"(0)"},
               {1, "17", 4, R"(0)"},
               {1, "17", 13, R"(2)"},
               {1, "17", 17, R"(0)"},
               {1, "17", 8, R"(2)"},
               {1, "17", 15, R"(0)"},
               {1, "17", 9, R"(2)"},
               {1, "17", 18, R"(0)"},
           },
           TextFormats(),
           {
               // Fixed settings of row 11.
               {1, "11", 4, R"(1)"},
               {1, "11", 2, R"(4 pt)"},
               {1, "11", 3, R"(4 pt)"},
               {1, "11", 0, R"(4 pt)"},
               {1, "11", 1, R"(4 pt)"},
               {1, "11", 5, R"(0 in)"},
               // The text block.
               {1, "12", 0, R"(=GUARD(Controls.X1))"},
               {1, "12", 1, R"(=GUARD(Controls.Y1))"},
               {1, "12", 2, R"(=MAX(TEXTWIDTH(TheText),8*Char.Size))"},
               {1, "12", 3, R"(=TEXTHEIGHT(TheText,TxtWidth))"},
               {1, "12", 4, R"(=TxtWidth*0.5)"},
               {1, "12", 5, R"(=TxtHeight*0.5)"},
               {1, "12", 6, R"(=IF(FlipX,-1,1)*IF(FlipY,-1,1)*(-1*Angle))"},
               // The double click and the host command of row 5.
               {1, "5", 2, R"(=SETF("User._Action",10))"},
               {1, "5", 4, R"(=DOCMD(1048))"},
               // Remaining fixed settings.
               {1, "23", 2, R"(0)"},
               {1, "23", 8, R"(0)"},
               {1, "23", 9, R"(0)"},
               {1, "23", 10, R"(1)"},
               {1, "23", 16, R"(0)"},
               {1, "23", 17, R"(0)"},
               {1, "23", 12, R"(0)"},
               {1, "23", 13, R"(0)"},
               {1, "23", 14, R"(0)"},
               {1, "16", 0, R"("")"},
           }}));
  return table;
}

// A signal line has no label flag and no action cell, one menu item that
// hides its text, and a double click that opens the text.
const CellTable& SignalLineTable() {
  // The edits depend on one another. With _TagShownInLabel gone, the formulas of _TextCH and of
  // row 17 cell 5 must not name it; with _Action gone, no menu item or double click may write to
  // it, hence the new menu and _OPENTEXTWIN. A range runs in table order, not by cell number: the
  // menu range starts at cell 3 of row 0, because Pipeline lists that cell first, and ends at the
  // separator in row 4. The entry for row 5 cell 4 is not edited and stays as in Pipeline.
  static const CellTable table = PipelineTable().Derive(
      "Signal line",
      {
          CellEdit::ReplaceRange({242, "_TagShownInLabel", 0}, {242, "_TagShownInLabel", 1}, {}),
          CellEdit::Replace(
              {242, "_TextCH", 0},
              {{242, "_TextCH", 0,
                R"(=IF(OR(Sheet.0!User._HideTag,User._HideTag,TEXTWIDTH(TheText)-LeftMargin-RightMargin<0.1 pt),5,0))"}}),
          CellEdit::ReplaceRange({242, "_Action", 0}, {242, "_Action", 1}, {}),
          CellEdit::ReplaceRange(
              {240, "0", 3}, {240, "4", 0},
              {{240, "0", 3, R"(=SETF("User._HideTag",NOT(User._HideTag)))"},
               {240, "0", 0, R"("Hide Text")", {str::kHideTextMenu}},
               {240, "0", 1, R"("Show / Hide the text for this shape.")", {str::kHideTextPrompt}},
               {240, "0", 4, R"(User._HideTag)"},
               {240, "1", 0, R"("_")"}}),
          CellEdit::Replace({1, "15", 13}, {{1, "15", 13, R"(1)"}}),
          CellEdit::Replace({1, "17", 5},
                            {{1, "17", 5, R"(=OR(User._HideTag,Sheet.0!User._HideTag))"}}),
          CellEdit::Replace({1, "5", 2}, {{1, "5", 2, R"(_OPENTEXTWIN())"}}),
      });
  return table;
}

// The standard annotation. Its association line hides as every other
// type's does (cell 2 of geometry row 0), so "Show Association Line" works.
const CellTable& AnnotationTable() {
  // The base of the label table. The only handle is the association handle in row 0, so _AssocRow
  // holds 1 and the line ends at Controls.X1 and Controls.Y1, where Equipment uses 2 and X2, Y2; a
  // handle added ahead of it would shift all three. The line is hidden only while _ShowAssocLine
  // and _ShapeSelected are both 0, so selecting the shape shows it even with the menu item off.
  // The text block is guarded at the local pin, so it cannot be moved away from there. The _Action
  // cell is the one that Label's menu and double click write to.
  static const CellTable table(
      "Annotation",
      Join(
          {{
               // User cells.
               {242, "_ResizeWithText", 0, R"(0)"},
               {242, "_ResizeWithText", 1, R"("Determines whether geometry resizes with text")"},
               {242, "_Action", 0, R"(0)"},
               {242, "_Action", 1, R"("Command executed by right mouse menu")"},
               {242, "_AssocRow", 0, R"(1)"},
               {242, "_AssocRow", 1, R"("Row number of Association control handle")"},
               {242, "_AssocStatus", 0, R"(0)"},
               {242, "_AssocStatus", 1, R"("Association status of shape - CHI Tip")"},
               {242, "_ShapeSelected", 0, R"(0)"},
               {242, "_ShapeSelected", 1, R"("Is shape currently selected")"},
               {242, "_ShowAssocLine", 0, R"(0)"},
               {242, "_ShowAssocLine", 1, R"("Determines Association line visibility")"},
               {242, "_SetWidth", 0,
                R"(IF(User._ResizeWithText=1,SETF("Width",CEILING(TxtWidth,0.125)),0)+DEPENDSON(Width))"},
               // The association connection point.
               {7, "Association", 0, R"(LocPinX)"},
               {7, "Association", 1, R"(LocPinY)"},
               {7, "Association", 2, R"(0 in)"},
               {7, "Association", 3, R"(0 in)"},
               {7, "Association", 4, R"(1)"},
               // The menu.
               {240, "0", 3, R"(=SETF("User._ShowAssocLine",NOT(User._ShowAssocLine)))"},
               {240, "0", 0, R"("Show Association Line")", {str::kShowAssociationMenu}},
               {240,
                "0",
                1,
                R"("Makes Association line visible even when shape is not selected.")",
                {str::kShowAssociationPrompt}},
               {240, "0", 4, R"(=User._ShowAssocLine)"},
               {240, "1", 3, R"(=SETF("User._ResizeWithText",NOT(User._ResizeWithText)))"},
               {240, "1", 0, R"("Resize Shape with Text")", {str::kResizeWithTextMenu}},
               {240,
                "1",
                1,
                R"("Automatically adjusts shape size based on text width.")",
                {str::kResizeWithTextPrompt}},
               {240, "1", 4, R"(=User._ResizeWithText)"},
               {240, "2", 0, R"("_")"},
               // The association handle.
               {9, "0", 0, R"(=Width*0.5)"},
               {9, "0", 1, R"(=Height*0.5)"},
               {9, "0", 2, R"(=LocPinX)"},
               {9, "0", 3, R"(=LocPinY)"},
               {9, "0", 4, R"(0)"},
               {9, "0", 5, R"(0)"},
               {9, "0", 6, R"(1)"},
               {9,
                "0",
                8,
                R"(=INDEX(IF(User._AssocStatus>2,User._AssocStatus-2,User._AssocStatus),"Glue handle to another shape to form an Association;Drag handle off of shape to remove Association;Drag shape off of pipeline to remove Association",,"Error: Unknown Association code"))",
                {str::kAssociationStatusTexts, str::kUnknownAssociationCode}},
               // The association line.
               {10, "0", 0, R"(1)"},
               {10, "0", 2, R"(=AND(User._ShowAssocLine=0,User._ShapeSelected=0))"},
               {10, "0", 1, R"(0)"},
               {10, "0", 3, R"(1)"},
               {10, "1", 0, R"(=LocPinX)"},
               {10, "1", 1, R"(=LocPinY)"},
               {10, "2", 0, R"(=Controls.X1)"},
               {10, "2", 1, R"(=Controls.Y1)"},
               // Fixed settings of rows 15 and 22; row 17 would hide the text.
               {1, "15", 0, R"(=User._ResizeWithText)"},
               {1, "15", 11, R"(0)"},
               {1, "15", 13, R"(1)"},
               {1, "15", 14, R"(0)"},
               {1, "17", 5, R"(0)"},
               {1, "17", 0, R"(0)"},
               {1, "17", 1, R"(0)"},
               {1, "17", 2, R"(0)"},
               {1, "17", 3, R"(0)"},
               {1, "17", 4, R"(0)"},
               {1, "17", 13, R"(4)"},
               {1, "17", 17, R"(0)"},
               {1, "17", 8, R"(0)"},
               {1, "17", 18, R"(0)"},
           },
           FixedRow22(),
           // Fixed formats.
           FixedFormats(),
           // The text block.
           TextBlockMargins(),
           {
               {1, "12", 0, R"(=GUARD(LocPinX))"},
               {1, "12", 1, R"(=GUARD(LocPinY))"},
               {1, "12", 2, R"(=GUARD(MAX(TEXTWIDTH(TheText),2*Char.Size)))"},
               {1, "12", 3, R"(=GUARD(TEXTHEIGHT(TheText,TxtWidth)))"},
               {1, "12", 4, R"(=TxtWidth*0.5)"},
               {1, "12", 5, R"(=TxtHeight*0.5)"},
               {1, "12", 6, R"(0)"},
               // The double click.
               {1, "5", 2, R"(_OPENTEXTWIN())"},
           },
           // Remaining fixed settings.
           RemainingSettings()}));
  return table;
}

// The automatic label: the tag-field and hide flags, a menu of component
// items unavailable until it is associated, a line hidden with the label,
// line guards, and a double click that asks for the field to show.
const CellTable& LabelTable() {
  // Cell 5 of the component items is true for statuses 0, 1 and 2 and false from 3 on, so they
  // open up at the same statuses for which the tip formula takes off 2. _HideShape is read in two
  // places, the geometry and row 17 cell 5, so that line and text vanish together: with _HideShape
  // at 1 the OR is true even for a selected shape. The menu range covers all of Annotation's menu;
  // its association item moves from row 0 to row 5 and its resize item from row 1 to row 6.
  static const CellTable table = AnnotationTable().Derive(
      "Label",
      {
          CellEdit::InsertAfter(
              {242, "_ShowAssocLine", 1},
              {{242, "_TagField", 0, R"(0)"},
               {242, "_TagField", 1, R"("Is shape displaying a tag number")"},
               {242, "_HideShape", 0, R"(0)"},
               {242, "_HideShape", 1,
                R"("Determines if the shape should be shown or hidden when it is a tag shape")"}}),
          CellEdit::ReplaceRange(
              {240, "0", 3}, {240, "2", 0},
              {{240, "0", 3, R"(SETF("User._Action",5))"},
               {240, "0", 0, R"("Select Field...")", {str::kSelectFieldMenu}},
               {240, "0", 1, R"("Select the Field to display.")", {str::kSelectFieldPrompt}},
               {240, "0", 5, R"(=(User._AssocStatus<3))"},
               {240, "1", 0, R"("_")"},
               {240, "2", 3, R"(=SETF("User._Action",1))"},
               {240, "2", 0, R"("Edit Datasheet")", {str::kEditDatasheetMenu}},
               {240,
                "2",
                1,
                R"("Display datasheet for the selected shape.")",
                {str::kEditDatasheetPrompt}},
               {240, "2", 5, R"(=(User._AssocStatus<3))"},
               {240, "3", 3, R"(=SETF("User._Action",9))"},
               {240, "3", 0, R"("Edit Tag Number...")", {str::kEditTagNumberMenu}},
               {240,
                "3",
                1,
                R"("Displays Edit tag dialog for changing the shape tag.")",
                {str::kEditTagNumberPrompt}},
               {240, "3", 5, R"(=(User._AssocStatus<3))"},
               {240, "4", 0, R"("_")"},
               {240, "5", 3, R"(=SETF("User._ShowAssocLine",NOT(User._ShowAssocLine)))"},
               {240, "5", 0, R"("Show Association Line")", {str::kShowAssociationMenu}},
               {240,
                "5",
                1,
                R"("Makes Association line visible even when shape is not selected.")",
                {str::kShowAssociationPrompt}},
               {240, "5", 4, R"(=User._ShowAssocLine)"},
               {240, "6", 3, R"(=SETF("User._ResizeWithText",NOT(User._ResizeWithText)))"},
               {240, "6", 0, R"("Resize Shape with Text")", {str::kResizeWithTextMenu}},
               {240,
                "6",
                1,
                R"("Automatically adjusts shape size based on text width.")",
                {str::kResizeWithTextPrompt}},
               {240, "6", 4, R"(=User._ResizeWithText)"},
               {240, "7", 0, R"("_")"}}),
          CellEdit::Replace(
              {10, "0", 2},
              {{10, "0", 2,
                R"(=OR(User._HideShape,AND(User._ShowAssocLine=0,User._ShapeSelected=0)))"}}),
          CellEdit::InsertAfter({10, "2", 1}, LineGuards()),
          CellEdit::Replace({1, "15", 11}, {{1, "15", 11, R"(1)"}}),
          CellEdit::Replace({1, "17", 5}, {{1, "17", 5, R"(=User._HideShape)"}}),
          CellEdit::Replace({1, "5", 2}, {{1, "5", 2, R"(=SETF("User._Action",5))"}}),
      });
  return table;
}

}  // namespace formbay
