/*
 * Puts the library's own tag dialogs into the test context and works them with keys and clicks.
 * SetUp swaps the factory entries first and then opens a second connection to the project
 * database, which Query reads through until TearDown drops it. EditCell and PickInCell click a
 * cell before they press a key, so the keys go to that cell.
 */
#include "TagDialogsFixture.h"

#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Intrinsic/ComboBox.h"

namespace formbay::test {

void TagDialogsFixture::SetUp() {
  FormbayFixture::SetUp();
  const DialogFactory own = LibraryDialogFactory(ContextRef());
  DialogFactory& factory = Context().Factory;
  factory.TagEditor = own.TagEditor;
  factory.TagBuilder = own.TagBuilder;
  factory.SubTables = own.SubTables;
  factory.ProjSettings = own.ProjSettings;
  factory.UserOptions = own.UserOptions;
  raw = std::make_unique<testsupport::RawDatabase>(std::filesystem::path(Folder()) / "Plant.mdb");
}

void TagDialogsFixture::TearDown() {
  raw.reset();
  FormbayFixture::TearDown();
}

void TagDialogsFixture::Press(std::int16_t key, std::int16_t shift) {
  forms::Desktop::Instance().Keys().Press(key, shift);
}

void TagDialogsFixture::Type(const std::string& text) {
  forms::Desktop::Instance().Keys().TypeText(text);
}

void TagDialogsFixture::EditCell(forms::Form& form, const std::string& grid, std::int32_t row,
                                 std::int32_t col, const std::string& text) {
  form.Get<forms::FlexGrid>(grid).UserClickCell(row, col);
  // An empty text has no key to send, so F2 opens the cell's editor and Enter ends it.
  if (text.empty()) {
    Press(forms::VK_F2);
  } else {
    Type(text);
  }
  Press(forms::VK_RETURN);
}

void TagDialogsFixture::PickInCell(forms::Form& form, const std::string& grid,
                                   const std::string& dropDown, std::int32_t row, std::int32_t col,
                                   const std::string& text) {
  form.Get<forms::FlexGrid>(grid).UserClickCell(row, col);
  Press(forms::VK_F2);
  form.Get<forms::ComboBox>(dropDown).UserPick(text);
}

std::vector<std::string> TagDialogsFixture::GridTexts(forms::Form& form, const std::string& grid) {
  const auto& g = form.Get<forms::FlexGrid>(grid);
  std::vector<std::string> rows;
  for (std::int32_t r = 0; r < g.Rows(); ++r) {
    std::string line;
    // The separator goes before every cell but the first: "Pump" and "P" give "Pump | P", and an
    // empty second cell still leaves "Pump | ".
    for (std::int32_t c = 0; c < g.Cols(); ++c) line += (c ? " | " : "") + g.TextMatrix(r, c);
    rows.push_back(line);
  }
  return rows;
}

}  // namespace formbay::test
