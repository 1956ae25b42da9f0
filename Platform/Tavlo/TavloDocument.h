// TavloDocument: an open drawing, stencil or template: its pages, its own
// stencil of masters, its document sheet, summary information, and where it
// lives on disk. A document made from a template is untitled until it is
// saved: its FilePath is then its Name, and PathName names the template.
// A drawing holds the lock of its file while it lives there
// (Documents/DocumentLock.h); one whose file another session holds, or the
// project of its folder, is read-only: it is not saved there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

#include "Tavlo/DependencyIndex.h"
#include "Tavlo/Documents/DocumentLock.h"
#include "Tavlo/Documents/SummaryInfo.h"
#include "Tavlo/PageThumbnail.h"

namespace tavlo {

class TavloApplication;
class TavloMaster;
class TavloMasters;
class TavloPage;
class TavloPages;
class TavloShape;
class TavloWindow;

enum class DocumentType { kDrawing, kStencil, kTemplate };

class TavloDocument : public ole::Dispatchable<TavloDocument> {
 public:
  TavloDocument(DocumentType type, std::int32_t ident);
  ~TavloDocument() override;
  static std::shared_ptr<TavloDocument> Create(const std::shared_ptr<TavloApplication>& app, DocumentType type,
                                               std::int32_t ident);
  std::shared_ptr<TavloDocument> Self() { return std::static_pointer_cast<TavloDocument>(shared_from_this()); }

  DocumentType Type() const { return type_; }
  void SetType(DocumentType type) { type_ = type; }
  std::string FilePath() const;           // full path; the Name while never saved
  const std::string& Name() const { return name_; }
  std::string Folder() const;             // ends with "/"; "" while never saved
  const std::string& PathName() const { return pathName_; }
  std::int32_t Ident() const { return ident_; }
  bool IsSaved() const { return saved_; }
  void SetIsSaved(bool saved) { saved_ = saved; }
  bool IsEmbedded() const { return false; }
  bool IsUntitled() const { return path_.empty(); }
  // The file is another session's: who holds it, empty when the file is this document's.
  bool ReadOnly() const { return heldBy_.Held(); }
  const std::string& HeldBy() const { return heldBy_.session; }
  // What the user is told when the document opens read-only.
  std::string ReadOnlyMessage() const;
  bool IsClosed() const { return closed_; }
  void Check(std::string_view member) const;  // raises kErrorDeleted once closed

  std::shared_ptr<TavloShape> OwnSheet() const { return sheet_; }
  std::shared_ptr<TavloPages> Pages();
  std::shared_ptr<TavloMasters> Masters();
  const std::vector<std::shared_ptr<TavloPage>>& PageList() const { return pages_; }
  const std::vector<std::shared_ptr<TavloMaster>>& MasterList() const { return masters_; }
  std::shared_ptr<TavloApplication> Application() const { return app_.lock(); }
  SummaryInfo& Summary() { return summary_; }
  PageThumbnail& Thumbnail() { return thumbnail_; }
  DependencyIndex& Dependencies() { return dependencies_; }

  void Save();
  void SaveAs(const std::string& path);
  void SaveAsWithFlags(const std::string& path, std::int32_t flags);
  void Close();
  std::shared_ptr<TavloWindow> OpenWindow();
  // The stencils its file records as docked: those of its drawing window, or
  // while it has none, those it was read or last closed with.
  std::vector<std::string> DockedStencils() const;
  std::vector<std::string>& SavedDockedStencils() { return savedDocked_; }
  std::shared_ptr<TavloMaster> AddMasterFrom(const ole::DispatchPtr& shapeOrMaster, std::int32_t a, std::int32_t b);
  std::int32_t ControlMode() const { return controlMode_; }
  void SetControlMode(std::int32_t mode) { controlMode_ = mode; }
  std::int32_t PrintTilesAcross = 0;  // recorded for printing
  std::int32_t PrintTilesDown = 0;
  bool PrintFitFlag = false;
  // Records the print in the application's print log: the path, pages and
  // tiles, then for each page "; page N: " and the non-empty texts of its
  // shapes, a group's before its members', joined by " | ".
  void Print();

  // ---- used by the host
  std::shared_ptr<TavloPage> AddPage(std::string name = {});  // new last page, undoable, fires PageAdded
  void InsertPage(const std::shared_ptr<TavloPage>& page, int position);
  int RemovePage(const std::shared_ptr<TavloPage>& page);
  void AddMaster(const std::shared_ptr<TavloMaster>& master, int position = -1);
  int RemoveMaster(const std::shared_ptr<TavloMaster>& master);
  std::shared_ptr<TavloMaster> MasterNamed(std::string_view name) const;
  void SetLocation(std::string path);           // the file the document now lives in ("" = untitled)
  void SetName(std::string name) { name_ = std::move(name); }
  void SetPathName(std::string path) { pathName_ = std::move(path); }
  std::int32_t OpenFlags() const { return openFlags_; }
  void SetOpenFlags(std::int32_t flags) { openFlags_ = flags; }
  // Every sheet of the document: document sheet, pages and their shapes, masters.
  void WalkSheets(const std::function<void(TavloShape&)>& visit);
  // Every change of what the document holds marks it and counts one more
  // edition; what is worked out from the document and kept (the thumbnail)
  // keeps the edition it was worked out at.
  void MarkChanged() {
    saved_ = false;
    ++edition_;
  }
  std::uint64_t Edition() const { return edition_; }
  void MarkClosed();

  std::string TypeName() const override { return "TavloDocument"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloDocument>& t);

 private:
  void WriteTo(const std::string& path);
  // Refuses a save onto a drawing's file that another session holds.
  void RefuseHeldFile(std::string_view member, const std::string& path) const;

  DocumentType type_;
  std::int32_t ident_;
  std::string path_;      // full path; empty while untitled
  std::string name_;      // file name, or the untitled name
  std::string pathName_;  // the template a new document was made from
  bool saved_ = true;
  std::uint64_t edition_ = 0;
  bool closed_ = false;
  std::int32_t openFlags_ = 0;
  std::int32_t controlMode_ = 0;
  std::shared_ptr<TavloShape> sheet_;
  std::vector<std::shared_ptr<TavloPage>> pages_;
  std::vector<std::shared_ptr<TavloMaster>> masters_;
  std::vector<std::string> savedDocked_;  // the docked stencils' paths as the file holds them
  SummaryInfo summary_;
  PageThumbnail thumbnail_;  // the first page as the last save drew it
  DependencyIndex dependencies_;
  std::unique_ptr<DocumentLock> lock_;  // the lock of the drawing's file, while this session has it
  DocumentLock::Holder heldBy_;         // the session holding the file, when another one does
  std::weak_ptr<TavloApplication> app_;
};

using TavloDocumentPtr = std::shared_ptr<TavloDocument>;

}  // namespace tavlo
