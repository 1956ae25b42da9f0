/*
 * Builds the workbook in libxlsxwriter's memory and turns it into a file in one go. Write makes a
 * temporary file, WriteSheet fills each sheet, Book::Close writes the archive, and a rename puts
 * it in place. Rows and columns count from 1 in SheetData and from 0 in the library, so WriteSheet
 * subtracts 1 at each call. Library errors travel back as return values to Write, which alone
 * raises them after removing the temporary file.
 */
#include "Spreadsheet/XlsxWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "Spreadsheet/SpreadsheetError.h"

namespace spreadsheet {
namespace {

namespace fs = std::filesystem;

// The library's own default, so text of this size that is not bold needs no format.
constexpr double kDefaultFontSize = 11;

// Owns the library's workbook. The formats belong to that workbook and are freed with it, so their
// pointers must not be used after Close.
class Book {
 public:
  explicit Book(const std::string& path) {
    lxw_workbook_options options{};
    // Keeps all rows in memory until the close. WriteSheet needs this, as it goes through the rows
    // once for their fonts and then again from the top for the cells.
    options.constant_memory = LXW_FALSE;
    book_ = workbook_new_opt(path.c_str(), &options);
  }
  ~Book() {
    // A book that was not closed is freed without being written.
    if (book_ != nullptr) lxw_workbook_free(book_);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  lxw_workbook* Get() const { return book_; }
  lxw_error Close() {
    // workbook_close frees the workbook even when it fails, so the member is cleared first to keep
    // the destructor from freeing it again.
    lxw_workbook* book = book_;
    book_ = nullptr;
    return workbook_close(book);
  }

  // One format per font, made on first use.
  lxw_format* Format(const CellFormat& format) {
    const bool bold = format.bold.value_or(false);
    const double size = format.size.value_or(kDefaultFontSize);
    if (!bold && size == kDefaultFontSize) return nullptr;
    // A new key starts with a null pointer, which marks a format still to be made. Bold at 11
    // points is made once under {true, 11} and then shared by later cells.
    lxw_format*& made = formats_[{bold, size}];
    if (made == nullptr) {
      made = workbook_add_format(book_);
      if (bold) format_set_bold(made);
      format_set_font_size(made, size);
    }
    return made;
  }

 private:
  lxw_workbook* book_ = nullptr;
  std::map<std::pair<bool, double>, lxw_format*> formats_;
};

lxw_error WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const Cell& cell,
                    lxw_format* format) {
  // The formula goes first because its cell may also hold a value, the last result, which is
  // stored beside it for readers that do not recalculate.
  if (!cell.formula.empty()) {
    if (const auto* text = std::get_if<std::string>(&cell.value))
      return worksheet_write_formula_str(sheet, row, column, cell.formula.c_str(), format, text->c_str());
    const double* number = std::get_if<double>(&cell.value);
    const bool* flag = std::get_if<bool>(&cell.value);
    // A Boolean result is stored as 1 or 0, and a formula that has no result yet as 0.
    const double result = number ? *number : flag ? (*flag ? 1 : 0) : 0;
    return worksheet_write_formula_num(sheet, row, column, cell.formula.c_str(), format, result);
  }
  if (const auto* text = std::get_if<std::string>(&cell.value))
    return worksheet_write_string(sheet, row, column, text->c_str(), format);
  if (const auto* number = std::get_if<double>(&cell.value))
    return worksheet_write_number(sheet, row, column, *number, format);
  if (const auto* flag = std::get_if<bool>(&cell.value))
    return worksheet_write_boolean(sheet, row, column, *flag, format);
  // A cell with nothing but a font. The library leaves out a blank cell whose format is null.
  return worksheet_write_blank(sheet, row, column, format);
}

lxw_error WriteSheet(Book& book, lxw_worksheet* sheet, const SheetData& data) {
  for (const auto& [column, format] : data.columnFormats) {
    const auto width = data.columnWidths.find(column);
    const double characters = width == data.columnWidths.end() ? LXW_DEF_COL_WIDTH : width->second;
    // Width and font go in one call, because each call replaces both settings of the column.
    if (lxw_error error = worksheet_set_column(sheet, column - 1, column - 1, characters, book.Format(format)))
      return error;
  }
  for (const auto& [column, characters] : data.columnWidths) {
    // Already written above with its width; a second call with a null format would take its font
    // away.
    if (data.columnFormats.count(column)) continue;
    if (lxw_error error = worksheet_set_column(sheet, column - 1, column - 1, characters, nullptr)) return error;
  }
  for (const auto& [row, format] : data.rowFormats) {
    if (lxw_error error = worksheet_set_row(sheet, row - 1, LXW_DEF_ROW_HEIGHT, book.Format(format)))
      return error;
  }
  for (const auto& [key, cell] : data.cells) {
    const auto [row, column] = key;
    // A cell's format in the file replaces those of its row and column instead of adding to them,
    // so the three are merged here.
    lxw_format* format = book.Format(data.EffectiveFormat(row, column, cell.format));
    if (lxw_error error = WriteCell(sheet, row - 1, column - 1, cell, format)) return error;
  }
  return LXW_NO_ERROR;
}

// Makes the temporary file beside the target, so the rename stays within one file system.
std::string MakeTemporary(const fs::path& target, std::string_view source) {
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the six X in place and creates the file, so pattern then holds its real name.
  // For "list.xlsx" it starts with ".list.xlsx.".
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    RaiseSpreadsheetError(source, "The file '" + target.string() + "' cannot be written: " +
                                      std::strerror(errno) + ".");
  }
  // Made with the permissions a new file gets, not mkstemp's private ones.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  return pattern;
}

}  // namespace

void XlsxWriter::Write(const WorkbookData& workbook, const std::string& path, std::string_view source) {
  const fs::path target = fs::absolute(path);
  std::error_code ignored;
  // Found out before any work is done; otherwise only the rename at the end would fail.
  if (fs::is_directory(target, ignored))
    RaiseSpreadsheetError(source, "The file '" + path + "' cannot be written: it is a folder.");
  const std::string temporary = MakeTemporary(target, source);
  // Never returns, since it ends by raising, and the code after each call relies on that. A failed
  // removal is ignored so that the first reason is the one reported.
  const auto fail = [&](const std::string& why) {
    std::error_code unused;
    fs::remove(temporary, unused);
    RaiseSpreadsheetError(source, "The file '" + path + "' cannot be written: " + why + ".");
  };

  Book book(temporary);
  if (book.Get() == nullptr) fail("the workbook cannot be made");
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    const SheetData& data = workbook.sheets[i];
    lxw_worksheet* sheet = workbook_add_worksheet(book.Get(), data.name.c_str());
    // The library gives null for a name it refuses, such as one over 31 characters or one already
    // used in the workbook.
    if (sheet == nullptr) fail("its sheet '" + data.name + "' cannot be named so");
    if (static_cast<int>(i) == workbook.activeSheet) worksheet_activate(sheet);
    if (lxw_error error = WriteSheet(book, sheet, data))
      fail("sheet '" + data.name + "': " + lxw_strerror(error));
  }
  // The sheets reach the disk only here, so a full disk shows up as an error of this call.
  if (lxw_error error = book.Close()) fail(lxw_strerror(error));
  std::error_code renamed;
  fs::rename(temporary, target, renamed);
  if (renamed) fail(renamed.message());
}

}  // namespace spreadsheet
