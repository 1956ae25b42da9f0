// CPreviewPane: the square lower frame of the Project Explorer's container:
// a group box captioned "Preview", into which the drawing preview paints,
// and the "No preview is available" label over it.
#pragma once

#include "Panely/Panes/CPaneWindow.h"

namespace panely {

class CDrawingPreview;

class CPreviewPane : public CPaneWindow {
 public:
  // Adopts the frame window and makes the group box and the label in it.
  bool Create(forms::Hwnd frame, forms::Instance instance, const std::string& caption,
              const std::string& face, std::int32_t size) override;
  forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                            forms::LParam lParam) override;
  // A child window of the class "TTabbedWindow"; nothing in the system uses it.
  virtual forms::Hwnd CreateStandalone(forms::Hwnd parent, forms::Instance instance);

  void SetPreview(CDrawingPreview* preview) { preview_ = preview; }
  void ShowNoPreviewLabel(bool show);

  forms::Hwnd GroupBox() const { return groupBox_; }
  forms::Hwnd Label() const { return label_; }

 private:
  forms::Hwnd groupBox_ = 0;
  forms::Hwnd label_ = 0;
  CDrawingPreview* preview_ = nullptr;  // not owned
};

}  // namespace panely
