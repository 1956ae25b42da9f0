// Writes the solution's install folder from DefaultProject.xml and the
// template database of the fixed tables:
//
//   <out>/<solution>.kxt                   start template (runs the add-on, "/LOAD=NEW")
//   <out>/_<solution> Project/<solution>.mdb   template database of new projects
//   <out>/_<solution> Project/NEW DRAWING.kxt, BLANK DRAWING.kxt, New Datasheet.kxt
//   <out>/_<solution> Project/New Drawing.kxt, New Sheet Format.kxt  (the New Form templates)
//   <out>/_<solution> Project/Project Information.kxt
//   <out>/_<solution> Project/_Datasheets/*.kxt, _Lists/*.kxt, _Sheet Formats/*.kxt
//
// make_default_project <DefaultProject.xml> <Template.mdb> <out folder> <Datasheet.kxs>
//
// The datasheet forms' field shapes are placed from the masters of the
// stencil given last.
#include <filesystem>
#include <iostream>

#include "DefaultProject.h"
#include "FormDocumentWriter.h"
#include "ProjectDatabaseWriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "make_default_project: <DefaultProject.xml> <Template.mdb> <out folder> <Datasheet.kxs>\n";
    return 2;
  }
  try {
    const solution::DefaultProject project = solution::DefaultProject::Read(argv[1]);
    const fs::path out = argv[3];
    const fs::path folder = out / ("_" + project.solution + " Project");
    fs::remove_all(out);
    for (const char* sub : {"_Datasheets", "_Lists", "_Sheet Formats"})
      fs::create_directories(folder / sub);

    solution::FormDocumentWriter forms(project, argv[4]);
    forms.WriteStartTemplate(project.solution, "/LOAD=NEW",
                             (out / (project.solution + ".kxt")).string());
    forms.WriteDrawingTemplate((folder / "NEW DRAWING.kxt").string());
    forms.WriteDrawingTemplate((folder / "BLANK DRAWING.kxt").string());
    forms.WriteDatasheetTemplate((folder / "New Datasheet.kxt").string());
    // The New Form command's templates, named as its string table names them.
    forms.WriteDrawingTemplate((folder / "New Drawing.kxt").string());
    forms.WriteSheetFormatTemplate((folder / "New Sheet Format.kxt").string());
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
