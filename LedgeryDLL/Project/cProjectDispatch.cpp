// cProject's dispatch table: its members in the order of its interface,
// each with a fixed dispatch id. The user-interface library calls
// ProjectName, ChangeDisplayUnits and GetFullName by id; the others follow
// on from them in order. Arguments come by reference and are only read.
#include "Automation/SafeArray.h"
#include "Tavlo/TavloDocument.h"
#include "LedgeryDLL/Project/cProject.h"

namespace ledgery {

namespace {

using Args = std::span<ole::Variant>;

// Lists of names go back to the caller as one variant that holds an array of strings.
ole::Variant TextArray(const std::vector<std::string>& texts) {
  return ole::Variant(ole::SafeArray::OfStrings(texts));
}

// These three readers convert one argument, counted from 0 in the order the member declares them,
// to the type the C++ method takes.
std::string Text(Args a, std::size_t n) { return ole::Arg(a, n).ToText(); }
std::int32_t Number(Args a, std::size_t n) { return ole::Arg(a, n).ToInt32(); }
bool Flag(Args a, std::size_t n) { return ole::Arg(a, n).ToBool(); }

// Reads an object argument as a given class. A null object passes through as null and is left to
// the called method, while an object of another class raises a type mismatch, so null never hides
// a wrong type.
template <class T>
std::shared_ptr<T> ObjectArg(Args a, std::size_t n) {
  const ole::DispatchPtr object = ole::Arg(a, n).ToObject();
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (object && !typed) ole::Raise(ole::rt::kTypeMismatch, "cProject");
  return typed;
}

// Lets a caller pass either one name or an array of names: the single text "Level" becomes a list
// of one entry.
std::vector<std::string> TextsOf(const ole::Variant& value) {
  if (!value.IsArray()) return {value.ToText()};
  return value.Array().ToStrings();
}

}  // namespace

// Each entry pairs a member name and id with a small function that converts the arguments, calls
// the cProject method and wraps its result in a variant. Methods without a result return an empty
// variant.
void cProject::BuildDispatchTable(ole::DispatchTable<cProject>& t) {
  using P = cProject;
  // The properties carry explicit ids that run downwards from 0x68030006 to 0x68030000, unlike the
  // methods, which are numbered upwards. This one takes an argument, so its count is declared.
  t.Property(
      "IsDocSaved", ole::ArgCount{1}, [](P& p, Args a) { return ole::Variant(p.IsDocSaved(Text(a, 0))); }, {},
      0x68030006);
  t.Property(
      "ProjectName", [](P& p, Args) { return ole::Variant(p.ProjectName()); }, {}, 0x68030005);
  t.Property(
      "ProjectPath", [](P& p, Args) { return ole::Variant(p.ProjectPath()); }, {}, 0x68030004);
  t.Property(
      "DefaultProjectPath", [](P& p, Args) { return ole::Variant(p.DefaultProjectPath()); }, {},
      0x68030003);
  t.Property(
      "IntelligentTagsOn", [](P& p, Args) { return ole::Variant(p.IntelligentTagsOn()); }, {},
      0x68030002);
  t.Property(
      "ReuseTags", [](P& p, Args) { return ole::Variant(p.ReuseTags()); }, {}, 0x68030001);
  t.Property(
      "ChangeDisplayUnits", [](P& p, Args) { return ole::Variant(p.ChangeDisplayUnits()); }, {},
      0x68030000);

  // Each method takes the current value and then raises it by one, so the order of the calls below
  // sets the ids. Inserting, removing or moving a method shifts the id of every method after it
  // and breaks callers that use fixed ids; a new method belongs at the end.
  ole::DispId id = 0x6003000D;  // GetFullName, third of the methods, is 0x6003000F
  t.Method(
      "WriteProjectSettings",
      [](P& p, Args a) {
        p.WriteProjectSettings(Flag(a, 0), Flag(a, 1), Flag(a, 2));
        return ole::Variant();
      },
      id++);
  t.Method(
      "IsDocSigned",
      [](P& p, Args a) {
        return ole::Variant(p.IsDocSigned(ObjectArg<tavlo::TavloDocument>(a, 0)));
      },
      id++);
  t.Method(
      "GetFullName",
      [](P& p, Args a) { return ole::Variant(p.GetFullName(Text(a, 0), Number(a, 1))); }, id++);
  t.Method(
      "GetDocType", [](P& p, Args a) { return ole::Variant(p.GetDocType(Text(a, 0))); }, id++);
  t.Method(
      "GetDocumentList", [](P& p, Args) { return TextArray(p.GetDocumentList()); }, id++);
  t.Method(
      "GetDocListByType", [](P& p, Args a) { return TextArray(p.GetDocListByType(Number(a, 0))); },
      id++);
  t.Method(
      "GetDrawingList", [](P& p, Args) { return TextArray(p.GetDrawingList()); }, id++);
  t.Method(
      "GetCategoryList", [](P& p, Args) { return TextArray(p.GetCategoryList()); }, id++);
  t.Method(
      "GetCategory", [](P& p, Args a) { return ole::Variant(p.GetCategory(Text(a, 0))); }, id++);
  t.Method(
      "GetDSByCat", [](P& p, Args a) { return TextArray(p.GetDSByCat(Text(a, 0))); }, id++);
  t.Method(
      "GetDatasheetList", [](P& p, Args) { return TextArray(p.GetDatasheetList()); }, id++);
  t.Method(
      "GetFieldList",
      [](P& p, Args a) { return TextArray(p.GetFieldList(Number(a, 0), Text(a, 1))); }, id++);
  // The second argument may be one field name or an array of them. As the thirteenth method it
  // gets id 0x60030019.
  t.Method(
      "GetFieldInfo",
      [](P& p, Args a) {
        const std::vector<cFieldInfoPtr> fields =
            p.GetFieldInfo(Text(a, 0), TextsOf(ole::Arg(a, 1)));
        // The bounds are inclusive, so three fields give 0 to 2.
        ole::SafeArray array =
            ole::SafeArray::Vector(0, static_cast<std::int32_t>(fields.size()) - 1);
        // Entry i of the array is entry i of the list. A null record is stored as a null object
        // and not skipped, so the positions still line up.
        for (std::size_t i = 0; i < fields.size(); ++i)
          array.Set(static_cast<std::int32_t>(i), ole::Variant(ole::DispatchPtr(fields[i])));
        return ole::Variant(std::move(array));
      },
      id++);
  t.Method(
      "Terminate",
      [](P& p, Args) {
        p.Terminate();
        return ole::Variant();
      },
      id++);
  t.Method(
      "AddDatasheet",
      [](P& p, Args a) { return ole::Variant(p.AddDatasheet(Text(a, 0), Text(a, 1))); }, id++);
  // The field record must be a cFieldInfo. A null one gets through the conversion, and
  // cProjectDefinitions::AddField refuses it.
  t.Method(
      "AddField",
      [](P& p, Args a) {
        return ole::Variant(p.AddField(Text(a, 0), Text(a, 1), ObjectArg<cFieldInfo>(a, 2)));
      },
      id++);
  t.Method(
      "CopyBaseDatasheet",
      [](P& p, Args a) {
        return ole::Variant(p.CopyBaseDatasheet(Text(a, 0), Text(a, 1), Text(a, 2)));
      },
      id++);
  t.Method(
      "RenameField",
      [](P& p, Args a) { return ole::Variant(p.RenameField(Text(a, 0), Text(a, 1), Text(a, 2))); },
      id++);
  // The variant is passed on unconverted, because cProjectDefinitions::DeleteCategories itself
  // checks that it holds a collection.
  t.Method(
      "DeleteCategories",
      [](P& p, Args a) { return ole::Variant(p.DeleteCategories(ole::Arg(a, 0))); }, id++);
  t.Method(
      "DeleteField",
      [](P& p, Args a) { return ole::Variant(p.DeleteField(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "AddDocument",
      [](P& p, Args a) {
        return ole::Variant(p.AddDocument(Text(a, 0), Text(a, 1), Number(a, 2)));
      },
      id++);
  t.Method(
      "RemoveDocument", [](P& p, Args a) { return ole::Variant(p.RemoveDocument(Text(a, 0))); },
      id++);
  t.Method(
      "SaveAsDoc", [](P& p, Args a) { return ole::Variant(p.SaveAsDoc(Text(a, 0), Text(a, 1))); },
      id++);
  t.Method(
      "PurgeProject", [](P& p, Args) { return ole::Variant(p.PurgeProject()); }, id++);
  t.Method(
      "UpdateCategory",
      [](P& p, Args a) { return ole::Variant(p.UpdateCategory(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "UpdateDocName",
      [](P& p, Args a) { return ole::Variant(p.UpdateDocName(Text(a, 0), Text(a, 1))); }, id++);
  // Takes its arguments in the same order as AddField: datasheet, field name, then the record.
  t.Method(
      "UpdateFieldInfo",
      [](P& p, Args a) {
        return ole::Variant(p.UpdateFieldInfo(Text(a, 0), Text(a, 1), ObjectArg<cFieldInfo>(a, 2)));
      },
      id++);
  // Datasheet first, then field name, as cProjectDefinitions declares them.
  t.Method(
      "ValidateFieldName",
      [](P& p, Args a) { return ole::Variant(p.ValidateFieldName(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "ValidateFilename", [](P& p, Args a) { return ole::Variant(p.ValidateFilename(Text(a, 0))); },
      id++);
  t.Method(
      "VerifyDocName",
      [](P& p, Args a) { return ole::Variant(p.VerifyDocName(Text(a, 0), Number(a, 1))); }, id++);
  // The arguments are passed on in the order given, and in cProjectDefinitions that is field name
  // first, then datasheet. Callers must not copy the order from ValidateFieldName: both are texts,
  // so a swap raises no type error.
  t.Method(
      "VerifyFieldName",
      [](P& p, Args a) { return ole::Variant(p.VerifyFieldName(Text(a, 0), Text(a, 1))); }, id++);
  t.Method(
      "CopyFieldValues",
      [](P& p, Args a) {
        return ole::Variant(p.CopyFieldValues(Text(a, 0), Text(a, 1), Text(a, 2)));
      },
      id++);
  // Adding and updating take a whole cNavBar object, while removing and fetching take a text.
  t.Method(
      "AddNavBarData",
      [](P& p, Args a) {
        p.AddNavBarData(ObjectArg<cNavBar>(a, 0));
        return ole::Variant();
      },
      id++);
  t.Method(
      "RemoveNavBarData",
      [](P& p, Args a) {
        p.RemoveNavBarData(Text(a, 0));
        return ole::Variant();
      },
      id++);
  t.Method(
      "GetNavBarData", [](P& p, Args a) { return ole::Variant(p.GetNavBarData(Text(a, 0))); },
      id++);
  t.Method(
      "UpdateNavBarData",
      [](P& p, Args a) {
        p.UpdateNavBarData(ObjectArg<cNavBar>(a, 0));
        return ole::Variant();
      },
      id++);
  // The last of the 37 methods, with id 0x60030031. Methods added after it leave all existing ids
  // as they are.
  t.Method(
      "zp_RecognizeOpenDocs",
      [](P& p, Args a) { return ole::Variant(p.zp_RecognizeOpenDocs(Text(a, 0))); }, id++);
}

}  // namespace ledgery
