/*
 * Collects the window classes of the native controls in one list; a further built-in class has to
 * be added here to be part of it.
 */
#include "Forms/Windowing/BuiltInClasses.h"

#include "Forms/Native/NativeButton.h"
#include "Forms/Native/NativeDialog.h"
#include "Forms/Native/NativeProgressBar.h"
#include "Forms/Native/NativeStatic.h"
#include "Forms/Native/NativeTabControl.h"
#include "Forms/Native/NativeTreeView.h"

namespace forms {

std::vector<WindowClass> BuiltInClasses() {
  return {NativeButton::Class(),     NativeStatic::Class(),   NativeProgressBar::Class(),
          NativeTabControl::Class(), NativeTreeView::Class(), NativeDialog::Class()};
}

}  // namespace forms
