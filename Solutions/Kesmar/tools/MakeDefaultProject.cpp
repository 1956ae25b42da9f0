// Writes the solution's install folder from DefaultProject.xml and the
// template database of the fixed tables:
//
//   <out>/<solution>.kxt                   start template (runs the add-on, "/LOAD=NEW")
//   <out>/_<solution> Project/<solution>.mdb   template database of new projects
//   <out>/_<solution> Project/NEW DRAWING.kxt, BLANK DRAWING.kxt, New Datasheet.kxt
//   <out>/_<solution> Project/New Drawing.kxt, New Sheet Format.kxt  (the New Form templates)
//   <out>/_<solution> Project/New List.kxt  (the New List template)
//   <out>/_<solution> Project/Project Information.kxt
//   <out>/_<solution> Project/_Datasheets/*.kxt, _Lists/*.kxt, _Sheet Formats/*.kxt
//
// make_default_project <DefaultProject.xml> <Template.mdb> <out folder> <Datasheet.kxs> <List.kxs>
//                      <Sheet Format.kxs>
//
// The datasheet forms' field shapes are placed from the masters of the
// stencil "Datasheet", the list forms' headings from "List"; "New List.kxt"
// docks "List", "New Sheet Format.kxt" docks "Sheet Format".
#include <filesystem>
#include <iostream>
#include <string>

#include "DefaultProject.h"
#include "FormDocumentWriter.h"
#include "ProjectDatabaseWriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "make_default_project: <DefaultProject.xml> <Template.mdb> <out folder> <Datasheet.kxs> "
                 "<List.kxs> <Sheet Format.kxs>\n";
    return 2;
  }
  try {
    const solution::DefaultProject project = solution::DefaultProject::Read(argv[1]);
    const fs::path out = argv[3];
    const fs::path folder = out / ("_" + project.solution + " Project");
    fs::remove_all(out);
    for (const char* sub : {"_Datasheets", "_Lists", "_Sheet Formats"})
      fs::create_directories(folder / sub);

    // The templates dock the stencils where the solution keeps them, so the
    // path their files record is the installed one (the stencil build puts
    // the same stencils there again).
    const fs::path stencils = out / "Stencils";
    fs::create_directories(stencils);
    std::string installed[3];
    for (int i = 0; i < 3; ++i) {
      const fs::path from = argv[4 + i];
      fs::copy_file(from, stencils / from.filename(), fs::copy_options::overwrite_existing);
      installed[i] = (stencils / from.filename()).string();
    }
    solution::FormDocumentWriter forms(project, installed[0], installed[1], installed[2]);
    forms.WriteStartTemplate(project.solution, "/LOAD=NEW",
                             (out / (project.solution + ".kxt")).string());
    forms.WriteDrawingTemplate((folder / "NEW DRAWING.kxt").string());
    forms.WriteDrawingTemplate((folder / "BLANK DRAWING.kxt").string());
    forms.WriteDatasheetTemplate((folder / "New Datasheet.kxt").string());
    // The New Form command's templates, named as its string table names them.
    forms.WriteDrawingTemplate((folder / "New Drawing.kxt").string());
    forms.WriteSheetFormatTemplate((folder / "New Sheet Format.kxt").string());
    forms.WriteListTemplate((folder / "New List.kxt").string());
    solution::FieldShapes shapes;
    for (const solution::Datasheet& datasheet : project.datasheets)
      shapes[datasheet.name] = forms.WriteDatasheetForm(
          datasheet, (folder / "_Datasheets" / (datasheet.name + ".kxt")).string());
    shapes[project.projectInformation.name] = forms.WriteDatasheetForm(
        project.projectInformation, (folder / (project.projectInformation.name + ".kxt")).string());
    for (const solution::FieldForm& list : project.lists)
      forms.WriteListForm(list, (folder / "_Lists" / (list.name + ".kxt")).string());
    for (const solution::FieldForm& format : project.sheetFormats)
      forms.WriteSheetFormat(format, (folder / "_Sheet Formats" / (format.name + ".kxt")).string());

    const fs::path database = folder / (project.solution + ".mdb");
    fs::copy_file(argv[2], database, fs::copy_options::overwrite_existing);
    solution::ProjectDatabaseWriter::Write(project, shapes, database.string());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "make_default_project: " << e.what() << "\n";
    return 1;
  }
}
