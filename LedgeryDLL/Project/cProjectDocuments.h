// cProjectDocuments: the registry of the open project's documents, grouped
// by document type (pidDocumentTypes), and its three name forms: the absolute
// path the host reports, the relative full name (that path without the
// project folder when it begins with it, letter case counting) and the bare
// name (file name without folder and extension). Every change is made in the
// registry and in the database's project file list in one operation, and a
// change the database refuses leaves the registry as it was. Changes to
// drawings (types 1 and 7) are announced with the public document notices.
//
// The operations are cProject's; failures are raised as cProject's errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LedgeryDLL/Project/cDocTypes.h"

namespace ledgery {

class cProject;

class cProjectDocuments {
 public:
  explicit cProjectDocuments(cProject& project) : project_(project) {}

  // Fills the registry from the database's project file list; a list the
  // database cannot give fails.
  void Load();
  void Release() { docTypes_.reset(); }
  bool Loaded() const { return docTypes_ != nullptr; }

  std::string RelativeName(std::string_view name) const;
  // The project folder joined with a relative name when that file exists,
  // else the name unchanged.
  std::string AbsoluteName(std::string_view name) const;

  bool IsDocSaved(std::string_view relativeName) const;
  std::string GetFullName(std::string_view bareName, std::int32_t docType);
  std::int32_t GetDocType(std::string_view fullName);
  std::vector<std::string> GetDocumentList();
  std::vector<std::string> GetDocListByType(std::int32_t docType);

  bool AddDocument(std::string_view bareName, std::string_view fullName, std::int32_t docType);
  bool RemoveDocument(std::string_view fullName);
  bool SaveAsDoc(std::string_view oldFullName, std::string_view newFullName);
  bool PurgeProject();
  bool UpdateDocName(std::string_view oldDocName, std::string_view newDocName);
  bool ValidateFilename(std::string_view fullName);
  bool VerifyDocName(std::string_view docName, std::int32_t docType);

  // The full name as registered (relative to the project folder when the
  // document lies in it) of the document of that bare name and type.
  std::string RegisteredName(std::string_view bareName, std::int32_t docType);

  // The saved flag of a registered document (a drawing moved out of the
  // project keeps the flag it had).
  void SetSaved(std::string_view relativeName, bool saved);

 private:
  // The first document whose bare name matches: within one type ignoring
  // case, or, for a type outside 0 to 9, among all types exactly.
  cDocumentPtr FindByBareName(std::string_view bareName, std::int32_t docType);
  cDocumentPtr FindByFullName(std::string_view relativeName) const;
  const cDocumentsPtr& DocumentsOf(std::int32_t docType);
  cDocTypes& Types() const;

  cProject& project_;
  cDocTypesPtr docTypes_;  // none before a project is loaded
};

}  // namespace ledgery
