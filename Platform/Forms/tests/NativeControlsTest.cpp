// The built-in control classes, dialogs from templates, popup menus and
// drawing, as the user-interface library uses them.
#include <gtest/gtest.h>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Drivers/DriverScope.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Native/NativeButton.h"
#include "Forms/Native/NativeDialog.h"
#include "Forms/Native/NativeProgressBar.h"
#include "Forms/Native/NativeTabControl.h"
#include "Forms/Native/NativeTreeView.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// A pane that logs the notifications and commands its children send.
class Native : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    WindowClass c;
    c.name = "NavBarWindow";
    c.instance = 3;
    // The procedure captures the fixture, so a test can change notifyAnswer between two actions
    // and read log after each of them.
    c.proc = [this](Hwnd h, std::uint32_t msg, WParam w, LParam l) -> LResult {
      if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NotifyHeader*>(l);
        std::string entry = "notify " + std::to_string(header->code);
        // Only the selection notice is read as the larger TreeViewNotify; for other codes only the
        // common header is used, since that is all they are sure to share.
        if (header->code == TVN_SELCHANGED) {
          const auto* tv = reinterpret_cast<const TreeViewNotify*>(l);
          entry +=
              " " + std::to_string(tv->itemOld.param) + "->" + std::to_string(tv->itemNew.param);
        }
        log.Add(entry);
        // Controls ask their parent through this result. A test sets it to 1 to refuse a tab
        // change or to take over a double click.
        return notifyAnswer;
      }
      // The low word of the parameter is the control's id and the high word its notification code,
      // so a plain click on button 116 reads "command 116/0". The message then still goes on to
      // DefWindowProc.
      if (msg == WM_COMMAND)
        log.Add("command " + std::to_string(w & 0xFFFF) + "/" + std::to_string(w >> 16));
      if (msg == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DrawItemStruct*>(l);
        log.Add("draw " + std::to_string(item->itemAction) + "/" + std::to_string(item->itemState));
        return 1;
      }
      // The brush returned here is what a static control fills its background with; it shows up as
      // syscolor5 in the recorded drawing.
      if (msg == WM_CTLCOLORSTATIC) return desktop().Graphics().GetSysColorBrush(5);
      return desktop().Windows().DefWindowProc(h, msg, w, l);
    };
    // The class has to be registered before a window of that name can be created.
    wm().RegisterClass(c);
    pane = wm().CreateWindowEx(0, "NavBarWindow", "", WS_VISIBLE, 0, 0, 300, 400, 0, 0, 3, nullptr);
  }
  WindowManager& wm() { return desktop().Windows(); }
  // Children are created under pane, which is how their notices and commands end up in log.
  Hwnd Child(const char* cls, std::uint32_t style, std::intptr_t id = 7) {
    return wm().CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 300, pane, id,
                               3, nullptr);
  }
  EventLog log;
  LResult notifyAnswer = 0;
  Hwnd pane = 0;
};

TEST_F(Native, TreeItemsNotifyTheirSelectionWithTheirParameters) {
  const Hwnd h = Child("SysTreeView32", 0x27);
  // The handle names the window, while the object behind it holds the items. Calls that may have
  // to notify the parent take the handle as well.
  auto* tree = wm().ControlOf<NativeTreeView>(h);
  ASSERT_NE(tree, nullptr);
  const HTreeItem project = tree->InsertItem(h, TVI_ROOT, TVI_LAST, "Project", 0, 0, 11);
  const HTreeItem drawing = tree->InsertItem(h, project, TVI_LAST, "Drawing 1", 1, 1, 12);
  tree->SelectItem(h, project);
  NativeTreeView::UserClick(h, project);  // already selected: no second notice
  tree->Expand(project, TVE_EXPAND);
  NativeTreeView::UserClick(h, drawing);
  // Selecting by code does notify: -402 is the selection change, from 0 because nothing was
  // selected, to 11. Each click sends -2; the first adds nothing, as project is already selected,
  // and the second also moves the selection from 11 to 12. Expanding by code sends no notice.
  EXPECT_EQ(log.Joined(), "notify -402 0->11 notify -2 notify -2 notify -402 11->12");
  EXPECT_EQ(tree->Selection(), drawing);
  // An exact comparison: project is expanded and no longer carries the selected state, which moved
  // to drawing.
  EXPECT_EQ(tree->ItemState(project), TVIS_EXPANDED);
}

TEST_F(Native, TreeRightClickPutsTheCursorOnTheItemsText) {
  const Hwnd h = Child("SysTreeView32", 0x27);
  auto* tree = wm().ControlOf<NativeTreeView>(h);
  const HTreeItem root = tree->InsertItem(h, TVI_ROOT, TVI_LAST, "Project", 0, 0, 1);
  const HTreeItem child = tree->InsertItem(h, root, TVI_LAST, "Pumps", 0, 0, 2);
  // The child gets a row that can be clicked only once its parent is expanded.
  tree->Expand(root, TVE_EXPAND);
  NativeTreeView::UserRightClick(h, child);
  // A right click sends its own notice (-5) and no -402, so the selection is left alone.
  EXPECT_EQ(log.Joined(), "notify -5");
  Point cursor;
  wm().GetCursorPos(cursor);
  // The cursor is kept in screen coordinates and HitTest works in those of the tree's client area,
  // so it is converted first. A context menu opened at the cursor depends on this spot being over
  // the item.
  wm().ScreenToClient(h, cursor);
  EXPECT_EQ(tree->HitTest(cursor), child);
  Rect text;
  ASSERT_TRUE(tree->ItemRect(h, child, true, text));
  // The child is on the second row, and rows are 16 high, hence 16 to 32. "Pumps" has 5 characters
  // of 6 pixels plus 4 of padding, 34 in all, so the text runs from 38 to 72.
  EXPECT_EQ(text, (Rect{38, 16, 38 + 4 + 5 * 6, 32}));
}

TEST_F(Native, TreeDoubleClickTogglesUnlessTheParentAnswersOne) {
  const Hwnd h = Child("SysTreeView32", 0x27);
  auto* tree = wm().ControlOf<NativeTreeView>(h);
  const HTreeItem root = tree->InsertItem(h, TVI_ROOT, TVI_LAST, "Project", 0, 0, 1);
  tree->InsertItem(h, root, TVI_LAST, "Pumps", 0, 0, 2);
  NativeTreeView::UserDblClick(h, root);
  EXPECT_TRUE(tree->ItemState(root) & TVIS_EXPANDED);
  // With a non-zero answer the parent has dealt with the double click itself. The item stays
  // expanded, where another toggle would have collapsed it.
  notifyAnswer = 1;
  NativeTreeView::UserDblClick(h, root);
  EXPECT_TRUE(tree->ItemState(root) & TVIS_EXPANDED);
}

TEST_F(Native, TreeSortsChildrenWithTheCallbackAndDeletesWithDescendants) {
  const Hwnd h = Child("SysTreeView32", 0x27);
  auto* tree = wm().ControlOf<NativeTreeView>(h);
  const HTreeItem root = tree->InsertItem(h, 0, TVI_LAST, "Root", 0, 0, 0);
  // Inserted as 3, 1, 2, each with its number as parameter, so the order after sorting can be read
  // from the parameters alone.
  for (LParam p : {3, 1, 2}) tree->InsertItem(h, root, TVI_LAST, "n" + std::to_string(p), 0, 0, p);
  // The callback is given the items' parameters, not their handles or texts, and returns a
  // negative, zero or positive number. Its third argument is the caller's own value, unused here.
  tree->SortChildren(
      root, [](LParam a, LParam b, LParam) { return a < b   ? -1
                                                    : a > b ? 1
                                                            : 0; }, 0);
  std::vector<LParam> order;
  for (HTreeItem i = tree->Child(root); i; i = tree->NextSibling(i))
    order.push_back(tree->ItemParam(i));
  EXPECT_EQ(order, (std::vector<LParam>{1, 2, 3}));
  // A child is selected so that deleting its parent also has to clear the selection; otherwise it
  // would go on naming an item that is gone.
  tree->SelectItem(0, tree->Child(root));
  EXPECT_TRUE(tree->DeleteItem(h, root));
  // Zero means that the three children went along with the root.
  EXPECT_EQ(tree->Count(), 0);
  EXPECT_EQ(tree->Selection(), 0);
}

TEST_F(Native, TabControlDisplayAreaAndSelection) {
  const Hwnd h = Child("SysTabControl32", TCS_TOOLTIPS);
  auto* tabs = wm().ControlOf<NativeTabControl>(h);
  EXPECT_EQ(tabs->InsertItem(0, "Project"), 0);
  EXPECT_EQ(tabs->InsertItem(1, "Components"), 1);
  Rect r{0, 0, 200, 300};
  // The rectangle is changed in place through the pointer. From the control's 200 by 300 area it
  // takes 2 pixels at the left, right and bottom and 26 at the top, where the row of tabs is.
  wm().SendMessage(h, TCM_ADJUSTRECT, 0, reinterpret_cast<LParam>(&r));
  EXPECT_EQ(r, (Rect{2, 26, 198, 298}));
  // The result is the tab selected before, 0: the first tab inserted had become the current one by
  // itself.
  EXPECT_EQ(wm().SendMessage(h, TCM_SETCURSEL, 1), 0);
  EXPECT_EQ(log.Joined(), "");  // by code: no notice
  notifyAnswer = 1;
  NativeTabControl::UserSelect(h, 0);
  EXPECT_EQ(tabs->CurSel(), 1);  // the parent kept the tab
  notifyAnswer = 0;
  NativeTabControl::UserSelect(h, 0);
  EXPECT_EQ(tabs->CurSel(), 0);
  // A change by the user first asks with -552 and reports with -551 only when it has happened. The
  // refused try therefore leaves one entry and the accepted one leaves two.
  EXPECT_EQ(log.Joined(), "notify -552 notify -552 notify -551");
}

TEST_F(Native, ProgressBarStepsAndWrapsPastTheTop) {
  const Hwnd h = Child("msctls_progress32", 0);
  // Both limits travel in one parameter, the lower in the low word and the upper in the high word:
  // 0 to 100.
  wm().SendMessage(h, PBM_SETRANGE, 0, (100 << 16) | 0);
  wm().SendMessage(h, PBM_SETSTEP, 30);
  for (int i = 0; i < 3; ++i) wm().SendMessage(h, PBM_STEPIT);
  EXPECT_EQ(wm().SendMessage(h, PBM_GETPOS), 90);
  // From 90 a step of 30 would reach 120. The position starts over from the bottom with what is
  // left, 20, instead of stopping at 100.
  wm().SendMessage(h, PBM_STEPIT);
  EXPECT_EQ(wm().SendMessage(h, PBM_GETPOS), 20);
  // Setting a position returns the former one, 20. Unlike a step, a value past the top is held at
  // the limit, so 500 becomes 100.
  EXPECT_EQ(wm().SendMessage(h, PBM_SETPOS, 500), 20);
  EXPECT_EQ(wm().SendMessage(h, PBM_GETPOS), 100);
}

TEST_F(Native, OwnerDrawnButtonsAskTheirParentToDraw) {
  const Hwnd h = Child("Button", BS_OWNERDRAW, 116);
  // Drops whatever creating the button may have logged, so the sequence below starts with the
  // first repaint asked for here.
  log.Clear();
  wm().InvalidateRect(h);
  // InvalidateRect only marks the window; UpdateWindow makes it paint at once, without a message
  // loop.
  wm().UpdateWindow(h);
  NativeButton::UserClick(h);
  wm().EnableWindow(h, false);
  wm().InvalidateRect(h);
  wm().UpdateWindow(h);
  // Each entry is the draw action and the button's state. 1/0 is a full draw; the click gives
  // 2/17, pressed (1) with focus (16), then 2/16 on release, and only then the command. The last
  // full draw has state 4, disabled.
  EXPECT_EQ(log.Joined(), "draw 1/0 draw 2/17 draw 2/16 command 116/0 draw 1/4");
  EXPECT_THROW(NativeButton::UserClick(h), ole::AutomationError);
}

TEST_F(Native, StaticsTakeTheirBrushFromTheParent) {
  const Hwnd h = Child("Static", SS_CENTER);
  wm().SetWindowText(h, " 0 %");
  // Leaves only the paint sent below in the record.
  desktop().Graphics().ClearDrawing(h);
  wm().SendMessage(h, WM_PAINT);
  // The background comes from the brush the pane returned. stock17 is the stock GUI font, used
  // because the control was given no font of its own.
  EXPECT_EQ(
      desktop().Graphics().Drawing(h),
      (std::vector<std::string>{"FillRect 0,0,200,300 syscolor5", "Text 0,0 \" 0 %\" stock17"}));
}

DialogTemplate ProgressTemplate() {
  DialogTemplate t;
  // WS_VISIBLE makes the dialog appear on creation, with no separate call to show it.
  t.style = DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
  t.cx = 186;
  t.cy = 68;
  // Positions and sizes here are in dialog units, which the dialog converts to pixels by its font.
  // The ids are what GetDlgItem finds the controls by later.
  t.items = {{"Button", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON, 0, 66, 48, 50, 14},
             {"msctls_progress32", "", 1003, 0, 0, 8, 28, 154, 13},
             {"Static", " 0 %", 1004, 0, 0, 164, 30, 18, 8},
             {"Static", "", 1005, 0, 0, 13, 7, 158, 8}};
  return t;
}

TEST_F(Native, DialogsFromTemplatesSizeByTheirFont) {
  std::vector<std::string> seen;
  // The procedure keeps a reference to seen, so that list has to outlive the dialog. The final
  // argument, 42, comes back as the parameter of WM_INITDIALOG.
  const Hwnd dialog = NativeDialog::CreateDialogIndirectParam(
      3, ProgressTemplate(), 0,
      [&](Hwnd, std::uint32_t msg, WParam w, LParam l) -> std::intptr_t {
        if (msg == WM_INITDIALOG) seen.push_back("init " + std::to_string(l));
        if (msg == WM_COMMAND) seen.push_back("command " + std::to_string(w & 0xFFFF));
        return msg == WM_INITDIALOG || msg == WM_COMMAND;
      },
      42);
  ASSERT_NE(dialog, 0);
  Rect client;
  wm().GetClientRect(dialog, client);
  // One horizontal unit is 6/4 pixel and one vertical unit 13/8. 186 gives 279; 68 gives 110.5,
  // which MulDiv rounds to 111.
  EXPECT_EQ(client, (Rect{0, 0, MulDiv(186, 6, 4), MulDiv(68, 13, 8)}));
  const Hwnd bar = wm().GetDlgItem(dialog, 1003);
  EXPECT_NE(wm().ControlOf<NativeProgressBar>(bar), nullptr);
  // The bar's template entry starts at 8,28 and measures 154 by 13. In pixels that is left 12, top
  // 46, right 12 + 231 = 243, and bottom 67, taken from 28 + 13 = 41 units.
  EXPECT_EQ(wm().Find(bar)->rect,
            (Rect{12, MulDiv(28, 13, 8), 12 + MulDiv(154, 6, 4), MulDiv(41, 13, 8)}));
  EXPECT_TRUE(wm().IsWindowVisible(dialog));
  // ESC reaches the dialog through the pump as Cancel.
  wm().SetFocus(wm().GetDlgItem(dialog, IDCANCEL));
  desktop().ActivateHost();
  desktop().Keys().Press(VK_ESCAPE);
  Msg msg;
  // IsDialogMessage has to see each message first: it turns Escape into the Cancel command (id 2).
  // Only what it does not use is dispatched, so no key is handled twice.
  while (wm().PeekMessage(msg, 0, PM_REMOVE))
    if (!wm().IsDialogMessage(dialog, msg)) wm().DispatchMessage(msg);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 42", "command 2"}));
  wm().SendMessage(dialog, WM_CLOSE);  // close box: Cancel again
  EXPECT_EQ(seen.back(), "command 2");
  // Ending the dialog destroys its window and the controls in it, so the bar's handle is no longer
  // valid.
  EXPECT_TRUE(NativeDialog::EndDialog(dialog, 0));
  EXPECT_FALSE(wm().IsWindow(bar));
}

// A bar with one submenu of four entries: two that can be chosen, a separator and a greyed one.
std::vector<MenuTemplateItem> ExplorerMenu() {
  return {{"Drawing",
           0,
           MF_POPUP,
           {{"&Go to Drawing", 40004, 0, {}},
            {"", 0, MF_SEPARATOR, {}},
            {"&Add to Project", 40005, MF_GRAYED, {}},
            {"&Remove from Project", 40006, 0, {}}}}};
}

TEST_F(Native, TrackedPopupMenusAreAnsweredByTheDriver) {
  auto driver = std::make_shared<ScriptedDriver>();
  // The Native fixture sets up no driver, so a test that expects an answer brings its own.
  DriverScope scope(driver);
  NativeMenus& menus = desktop().Menus();
  const Hmenu bar = menus.LoadMenuIndirect(ExplorerMenu());
  const Hmenu source = menus.GetSubMenu(bar, 0);
  ASSERT_EQ(menus.GetMenuItemCount(source), 4);
  const Hmenu popup = menus.CreatePopupMenu();
  // The entries are copied one by one into a separate popup, addressed by position (true) and not
  // by command id, as the separator has no id of its own to be found by.
  for (int i = 0; i < menus.GetMenuItemCount(source); ++i) {
    MenuItemInfo info;
    ASSERT_TRUE(menus.GetMenuItemInfo(source, static_cast<std::uint32_t>(i), true, info));
    menus.InsertMenuItem(popup, static_cast<std::uint32_t>(i), true, info);
  }
  // The popup is matched by the class name of the window that owns it, and the entry is chosen by
  // its text without the ampersand.
  driver->OnPopupMenu("NavBarWindow", "Remove from Project");
  // With TPM_RETURNCMD the chosen command id is the result of the call itself, here 40006.
  EXPECT_EQ(
      menus.TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, 10, 10, pane),
      40006);
  // A handler that returns 0 stands for a menu dismissed without a choice, and the caller gets
  // that 0.
  driver->OnPopupMenu("", [](const PopupMenuRequest&) { return 0; });
  EXPECT_EQ(menus.TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, pane), 0);
  driver->OnPopupMenu("", [](const PopupMenuRequest&) { return 40005; });  // greyed
  EXPECT_THROW(menus.TrackPopupMenu(popup, TPM_RETURNCMD, 10, 10, pane), ole::AutomationError);
  // The copy hangs under no bar and has to be destroyed by itself. Destroying the bar takes its
  // submenu along, which is why source is no longer a menu.
  EXPECT_TRUE(menus.DestroyMenu(popup));
  EXPECT_TRUE(menus.DestroyMenu(bar));
  EXPECT_FALSE(menus.IsMenu(source));
}

TEST_F(Native, AnUnansweredPopupMenuFails) {
  const Hmenu popup = desktop().Menus().LoadMenuIndirect(ExplorerMenu());
  // No driver is installed in this test, so the call throws instead of returning 0, which would
  // look like a dismissed menu.
  EXPECT_THROW(desktop().Menus().TrackPopupMenu(desktop().Menus().GetSubMenu(popup, 0),
                                                TPM_RETURNCMD, 0, 0, pane),
               ole::AutomationError);
}

TEST_F(Native, DrawingIsRecordedAsLines) {
  Gdi& gdi = desktop().Graphics();
  const Hgdi dc = gdi.GetDC(pane);
  EXPECT_EQ(gdi.GetDeviceCaps(dc, LOGPIXELSY), 96);
  // The usual sum for a font of 8 points at 96 dots per inch: 8 * 96 / 72 rounds to 11. The minus
  // sign asks for the height of the characters.
  const Hgdi font = gdi.CreateFont(-MulDiv(8, 96, 72), FW_THIN, "Arial");
  gdi.SelectObject(dc, font);
  Point size;
  gdi.GetTextExtentPoint32(dc, "Preview : P-101", size);
  // Text is measured at a fixed 6 pixels a character, so 15 characters give 90; the height is that
  // of the selected font, 11.
  EXPECT_EQ(size, (Point{15 * 6, 11}));
  gdi.FillRect(dc, Rect{0, 0, 300, 400}, gdi.GetStockObject(LTGRAY_BRUSH));
  const Hgdi pen = gdi.CreatePen(PS_DOT, 1, 0x00FF0000);
  gdi.SelectObject(dc, pen);
  // LineTo draws from the current position, so this has to come first.
  gdi.MoveToEx(dc, 150, 0);
  gdi.LineTo(dc, 150, 400);
  gdi.DrawFrameControl(dc, Rect{0, 0, 12, 12}, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  gdi.ReleaseDC(pane, dc);
  // The record belongs to the window and can still be read after the device context is released.
  // Stock objects appear by number, a pen by style, width and colour.
  EXPECT_EQ(gdi.Drawing(pane), (std::vector<std::string>{"FillRect 0,0,300,400 stock1",
                                                         "Line 150,0 150,400 pen(dot,1,&H00FF0000)",
                                                         "ButtonFrame 0,0,12,12 pushed"}));
  // Pen and font were still selected into the context, so they are deleted only after it has been
  // released.
  EXPECT_TRUE(gdi.DeleteObject(pen));
  EXPECT_TRUE(gdi.DeleteObject(font));
}

TEST_F(Native, SvgPicturesAreEnhancedMetafilesWithTheirFrame) {
  Gdi& gdi = desktop().Graphics();
  const Hgdi emf = gdi.SetEnhMetaFileBits(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\"/>");
  ASSERT_NE(emf, 0);
  EnhMetaHeader header;
  ASSERT_TRUE(gdi.GetEnhMetaFileHeader(emf, header));
  // The frame is in hundredths of a millimetre: 2 inches are 5080 and 1 inch is 2540.
  EXPECT_EQ(header.frame, (Rect{0, 0, 5080, 2540}));
  EXPECT_EQ(gdi.SetEnhMetaFileBits("not a picture"), 0);
  // For bits in the old format the frame comes from the extents passed here, 1000 by 500, not from
  // the bits.
  MetafilePict pict{MM_ANISOTROPIC, 1000, 500};
  const Hgdi converted = gdi.SetWinMetaFileBits("old bits", 0, &pict);
  ASSERT_TRUE(gdi.GetEnhMetaFileHeader(converted, header));
  EXPECT_EQ(header.frame, (Rect{0, 0, 1000, 500}));
  const Hgdi dc = gdi.GetDC(pane);
  EXPECT_TRUE(gdi.PlayEnhMetaFile(dc, gdi.CopyEnhMetaFile(emf), Rect{10, 10, 110, 60}));
  EXPECT_EQ(gdi.Drawing(pane).back(), "PlayMetafile 10,10,110,60");
  EXPECT_TRUE(gdi.DeleteEnhMetaFile(emf));
  // The first call gave the handle up, so a second delete reports false.
  EXPECT_FALSE(gdi.DeleteEnhMetaFile(emf));
}

TEST_F(Native, AFailingBitmapTakesNoPlaceInAnImageList) {
  Gdi& gdi = desktop().Graphics();
  const Hgdi list = gdi.ImageList_Create(16, 16, ILC_COLOR8, 8, 8);
  EXPECT_EQ(gdi.ImageList_Add(list, gdi.CreateBitmap(Picture{101, 16, 16, 8, {}}), 0), 0);
  EXPECT_EQ(gdi.ImageList_Add(list, gdi.CreateBitmap(Picture{}), 0),
            -1);  // the bitmap did not load
  // The failed add returned -1 and used no index, so this picture gets 1 and not 2. Code that
  // counts on fixed image numbers would find later pictures one place lower.
  EXPECT_EQ(gdi.ImageList_Add(list, gdi.CreateBitmap(Picture{111, 16, 16, 8, {}}), 0), 1);
  EXPECT_EQ(gdi.ImageListContents(list), (std::vector<std::int32_t>{101, 111}));
  EXPECT_TRUE(gdi.ImageList_RemoveAll(list));
  // RemoveAll empties the list but keeps it in being; the list itself still has to be destroyed.
  EXPECT_EQ(gdi.ImageList_GetImageCount(list), 0);
  EXPECT_TRUE(gdi.ImageList_Destroy(list));
}

}  // namespace
}  // namespace forms::testing
