// ICommandData: the data of one command. Senders make one (or pass none),
// receivers read it, and a receiver of a command sent with KS_DoNow may write
// an answer into DataVariant for the sender to read back.
//
// Another library may subclass it to carry the data in objects of its own;
// the accessors are virtual for that. Over the dispatch interface the three
// properties are ComparisonID, DataObject and DataVariant.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"
#include "Automation/Variant.h"

namespace corva {

class ICommandData : public ole::Dispatchable<ICommandData> {
 public:
  ICommandData() = default;
  ~ICommandData() override;

  // Merging key of a queued command; "0" (never merges) when made.
  virtual std::string ComparisonID() const { return comparisonId_; }
  virtual void SetComparisonID(std::string id) { comparisonId_ = std::move(id); }

  // The object the command is about (document, page, shape, selection...).
  virtual ole::DispatchPtr DataObject() const { return dataObject_; }
  virtual void SetDataObject(ole::DispatchPtr object) { dataObject_ = std::move(object); }

  // Arguments of the command, and the answer of a KS_DoNow receiver.
  virtual ole::Variant DataVariant() const { return dataVariant_; }
  virtual void SetDataVariant(ole::Variant value) { dataVariant_ = std::move(value); }

  std::string TypeName() const override { return "ICommandData"; }
  static void BuildDispatchTable(ole::DispatchTable<ICommandData>& t);

 private:
  std::string comparisonId_ = "0";
  ole::DispatchPtr dataObject_;
  ole::Variant dataVariant_;
};

using ICommandDataPtr = std::shared_ptr<ICommandData>;

// The command data held by an automation value: Nothing gives none; an
// object that is not command data raises type mismatch.
ICommandDataPtr CommandDataFrom(const ole::Variant& value);

}  // namespace corva
