// TavloMaster: a master of a stencil: a named drawing of shapes that Place
// copies onto pages. An editable copy (OpenCopy) is a separate master whose
// CloseCopy hands its drawing back to the master it was copied from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloDocument;
class TavloPage;
class TavloShapes;
class TavloWindow;

class TavloMaster : public ole::Dispatchable<TavloMaster> {
 public:
  static std::shared_ptr<TavloMaster> Create(const std::shared_ptr<TavloDocument>& doc, std::string name);
  std::shared_ptr<TavloMaster> Self() { return std::static_pointer_cast<TavloMaster>(shared_from_this()); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& KeyName() const { return keyName_; }
  void SetKeyName(std::string name) { keyName_ = std::move(name); }
  const std::string& Prompt() const { return prompt_; }
  void SetPrompt(std::string prompt) { prompt_ = std::move(prompt); }
  std::int32_t Attributes = 0;     // bits the stencil tools look at
  std::int16_t FirstSetting = 0;   // kept for the solution
  std::int16_t SecondSetting = 0;
  std::int16_t ThirdSetting = 0;
  std::vector<std::uint8_t>& Icon() { return icon_; }

  std::shared_ptr<TavloShapes> Shapes();
  std::shared_ptr<TavloPage> Drawing() const { return page_; }
  std::shared_ptr<TavloDocument> Document() const { return doc_.lock(); }
  void SaveIconToFile(const std::string& path, std::int32_t flags);
  void LoadIconFromFile(const std::string& path);
  std::shared_ptr<TavloWindow> OpenDrawingWindow();
  std::shared_ptr<TavloMaster> OpenCopy();
  void CloseCopy();
  void Delete();
  bool IsDeleted() const { return deleted_; }
  void Check(std::string_view member) const;

  // A master of another document with the same drawing and settings.
  std::shared_ptr<TavloMaster> CopyInto(const std::shared_ptr<TavloDocument>& doc) const;
  void SetDrawing(std::shared_ptr<TavloPage> page);

  std::string TypeName() const override { return "TavloMaster"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMaster>& t);

 private:
  std::string name_;
  std::string keyName_;
  std::string prompt_;
  std::vector<std::uint8_t> icon_;
  std::shared_ptr<TavloPage> page_;        // the master's drawing
  std::weak_ptr<TavloDocument> doc_;
  std::weak_ptr<TavloMaster> original_;    // set on an editable copy
  bool deleted_ = false;
};

using TavloMasterPtr = std::shared_ptr<TavloMaster>;

}  // namespace tavlo
