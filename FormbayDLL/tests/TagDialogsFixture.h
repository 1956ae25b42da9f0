// The tag and option dialogs on the real system: the command client's
// fixture with the library's own tag dialogs in its factory (the other
// subsystems stay recording doubles), a connection of its own to the
// project database to read back what the dialogs stored, and what a person
// does with the keyboard and the grids of a dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {

class TagDialogsFixture : public FormbayFixture {
 protected:
  using Rows = std::vector<std::vector<std::string>>;

  void SetUp() override;
  void TearDown() override;

  // The project database's rows of a query, as texts.
  Rows Query(const std::string& sql) { return raw->Rows(sql); }

  static void Press(std::int16_t key, std::int16_t shift = 0);
  static void Type(const std::string& text);
  // Types the text into a cell of a grid of the form, then Enter.
  static void EditCell(forms::Form& form, const std::string& grid, std::int32_t row,
                       std::int32_t col, const std::string& text);
  // Chooses the text in the drop-down a grid's cell opens.
  static void PickInCell(forms::Form& form, const std::string& grid, const std::string& dropDown,
                         std::int32_t row, std::int32_t col, const std::string& text);
  // The texts of a grid's cells, one row a text with " | " between the cells.
  static std::vector<std::string> GridTexts(forms::Form& form, const std::string& grid);

  std::unique_ptr<testsupport::RawDatabase> raw;
};

}  // namespace formbay::test
