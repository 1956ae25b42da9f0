/*
 * Turns the dialog's properties into one request, hands it to the desktop's driver and checks the
 * answer before storing it. Opening and saving share one path through Run and differ there only in
 * the request's save mark and in the default extension, which is added to saved names alone.
 * Refusals are raised before the stored name and title change, so a refused answer leaves the
 * earlier choice in place.
 */
#include "Forms/Controls/CommonDialog.h"

#include <filesystem>

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Desktop.h"

namespace forms {

namespace fs = std::filesystem;

// The extension may be given as "*.txt", ".txt" or "txt"; in each case "report" becomes
// "report.txt". A path that already has some extension comes back unchanged, as does any path when
// no extension is set.
std::string CommonDialog::WithDefaultExt(const std::string& path) const {
  std::string ext = defaultExt_;
  if (ext.rfind("*.", 0) == 0)
    ext.erase(0, 2);
  else if (ext.rfind('.', 0) == 0)
    ext.erase(0, 1);
  if (ext.empty() || fs::path(path).has_extension()) return path;
  return path + "." + ext;
}

void CommonDialog::Run(bool save) {
  FileDialogRequest request;
  request.save = save;
  request.title = title_;
  request.filter = filter_;
  request.filterIndex = filterIndex_;
  request.initDir = initDir_;
  request.fileName = fileName_;
  request.defaultExt = defaultExt_;
  request.flags = flags_;
  const FileDialogAnswer answer = Desktop::Instance().Driver().AnswerFileDialog(request);
  if (answer.cancelled) {
    if (cancelError_) ole::Raise(ole::rt::kCancelled, "CommonDialog", "Cancel was selected.");
    return;
  }
  const auto refuse = [&](const std::string& why) {
    ole::Raise(err::kRefused, "forms::CommonDialog",
               "The " + request.Describe() + " cannot accept " + why);
  };
  if (answer.files.empty()) refuse("an answer without a file");
  if (answer.files.size() > 1 && !request.MultiSelect()) refuse("several files");
  std::vector<std::string> files;
  // The extension goes on before the checks below, so the existence test sees the same name that
  // would be stored.
  for (const std::string& file : answer.files) files.push_back(save ? WithDefaultExt(file) : file);
  for (const std::string& file : files) {
    if ((flags_ & cdlOFNFileMustExist) && !fs::exists(file))
      refuse(Quote(file) + ": it does not exist");
    // A bare file name has an empty parent path and skips the folder test.
    const fs::path folder = fs::path(file).parent_path();
    if ((flags_ & cdlOFNPathMustExist) && !folder.empty() && !fs::is_directory(folder))
      refuse(Quote(file) + ": its folder does not exist");
  }
  if (files.size() == 1) {
    fileName_ = files.front();
    fileTitle_ = fs::path(fileName_).filename().string();
    return;
  }
  // The first file's folder is the one the others must match. fileName_ is assigned only after the
  // loop, so a mismatch found halfway leaves it untouched.
  const fs::path folder = fs::path(files.front()).parent_path();
  std::string joined = folder.string();
  for (const std::string& file : files) {
    if (fs::path(file).parent_path() != folder) refuse("files of different folders");
    joined += '\0';
    joined += fs::path(file).filename().string();
  }
  fileName_ = joined;
  fileTitle_.clear();
}

std::string CommonDialog::DescribeState() const {
  return "title=" + Quote(title_) + " file=" + Quote(fileName_);
}

void CommonDialog::BuildDispatchTable(ole::DispatchTable<CommonDialog>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  using C = CommonDialog;
  // The parameter types pick the getter and the setter out of each overloaded pair. The inner
  // lambdas capture both pointers by value because they outlive this call.
  const auto text = [&t](const char* name, const std::string& (C::*get)() const,
                         void (C::*put)(std::string_view)) {
    t.Property(
        name, [get](C& c, Args) { return Variant((c.*get)()); },
        [put](C& c, Args, const Variant& v) { (c.*put)(v.ToText()); });
  };
  text("DialogTitle", &C::DialogTitle, &C::DialogTitle);
  text("Filter", &C::Filter, &C::Filter);
  text("DefaultExt", &C::DefaultExt, &C::DefaultExt);
  text("InitDir", &C::InitDir, &C::InitDir);
  text("FileName", &C::FileName, &C::FileName);
  t.Property("FileTitle", [](C& c, Args) { return Variant(c.FileTitle()); });
  t.Property(
      "Flags", [](C& c, Args) { return Variant(c.Flags()); },
      [](C& c, Args, const Variant& v) { c.Flags(v.ToInt32()); });
  t.Property(
      "CancelError", [](C& c, Args) { return Variant(c.CancelError()); },
      [](C& c, Args, const Variant& v) { c.CancelError(v.ToBool()); });
  t.Method("ShowOpen", [](C& c, Args) {
    c.ShowOpen();
    return Variant();
  });
  t.Method("ShowSave", [](C& c, Args) {
    c.ShowSave();
    return Variant();
  });
}

}  // namespace forms
