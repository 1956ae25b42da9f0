// CDatasheetWindow: the docked Datasheet Window of one host document window: a grid with one
// row per field and one column per selected component, for editing their
// data. One per document window, kept by the command client; releasing the
// last reference closes its host window.
//
// Declared for the command client; its own subsystem builds it. Until then
// every operation raises the error of a class not built yet.
#pragma once

#include <string>

#include "CorvaDLL/CDocWindow.h"

namespace formbay {

class CDatasheetWindow {
 public:
  virtual ~CDatasheetWindow();
  // Creates the docked host window for the document window and fills it for
  // the window's selection.
  virtual void ShowWindow(const corva::CDocWindowPtr& window);
  // Commits an open cell edit, keeps the window's place, and closes it.
  virtual void HideWindow();
  // Rebuilds the grid for the window's selected components.
  virtual void SelectionChanged(const corva::CDocWindowPtr& window);
  // Writes a component's new tag into its column when it is shown.
  virtual void TagChanged(const std::string& datasheet, const std::string& guid,
                          const std::string& tag);
  // Re-reads one component's values.
  virtual void DataChanged(const std::string& datasheet, const std::string& guid);
  // Reloads the values of every shown component.
  virtual void RefreshData();
  // Whether the Datasheet Window's form has the input focus.
  virtual bool WindowHasFocus();
  // An accelerator (AcceleratorCommand) on the grid's selected cells.
  virtual void DoAcceleratorCommand(std::int32_t code);
};

}  // namespace formbay
