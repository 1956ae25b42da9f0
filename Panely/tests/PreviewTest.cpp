// The drawing preview: thumbnails read from drawing files the host saved and
// from hand-made property sets, the fit and the mark as drawn into the
// preview window, the temporary copy of a file the host holds open, and the
// caption.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Forms/Core/Desktop.h"
#include "Forms/Common/Utf8.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/CDrawingPreview.h"
#include "Tavlo/Documents/StructuredStorage.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "TestSupport/ProjectFixture.h"

namespace panely::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A property set of one section whose properties are (id, value bytes).
Bytes PropertySet(const std::vector<std::pair<std::uint32_t, Bytes>>& properties) {
  Bytes out;
  Put16(out, 0xFFFE);
  Put16(out, 0);
  Put32(out, 0x00020006);
  out.insert(out.end(), 16, 0);  // class id
  Put32(out, 1);
  out.insert(out.end(), 16, 0);  // format id
  Put32(out, 48);
  Bytes section;
  std::uint32_t offset = 8 + 8 * static_cast<std::uint32_t>(properties.size());
  Bytes entries, values;
  for (const auto& [id, value] : properties) {
    Put32(entries, id);
    Put32(entries, offset + static_cast<std::uint32_t>(values.size()));
    values.insert(values.end(), value.begin(), value.end());
  }
  Put32(section, 8 + static_cast<std::uint32_t>(entries.size() + values.size()));
  Put32(section, static_cast<std::uint32_t>(properties.size()));
  section.insert(section.end(), entries.begin(), entries.end());
  section.insert(section.end(), values.begin(), values.end());
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

// Clipboard data of type 71 with a declared byte count (the true one unless given).
Bytes ClipValue(std::uint32_t format, const Bytes& payload, std::int64_t declared = -1) {
  Bytes value;
  Put32(value, 71);
  Put32(value, declared >= 0 ? static_cast<std::uint32_t>(declared)
                             : static_cast<std::uint32_t>(payload.size() + 8));
  Put32(value, 0xFFFFFFFFu);
  Put32(value, format);
  value.insert(value.end(), payload.begin(), payload.end());
  return value;
}

// A 16-bit metafile picture: mapping mode, extents, handle, then the bits.
Bytes MetafilePicture(std::uint16_t xExt, std::uint16_t yExt, const std::string& bits) {
  Bytes payload;
  Put16(payload, 8);
  Put16(payload, xExt);
  Put16(payload, yExt);
  Put16(payload, 0);
  payload.insert(payload.end(), bits.begin(), bits.end());
  return payload;
}

Bytes TextValue(const std::string& text) {
  Bytes value;
  Put32(value, 30);
  Put32(value, static_cast<std::uint32_t>(text.size() + 1));
  value.insert(value.end(), text.begin(), text.end());
  value.push_back(0);
  return value;
}

std::string Base64(const Bytes& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t k = 0; k < bytes.size(); k += 3) {
    std::uint32_t v = std::uint32_t{bytes[k]} << 16;
    if (k + 1 < bytes.size()) v |= std::uint32_t{bytes[k + 1]} << 8;
    if (k + 2 < bytes.size()) v |= bytes[k + 2];
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += k + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
    out += k + 2 < bytes.size() ? digits[v & 63] : '=';
  }
  return out;
}

// A document file that carries only its summary-information property set.
void WriteStorageFile(const fs::path& path, const Bytes& propertySet) {
  std::ofstream(path) << "<?xml version=\"1.0\"?>\n<tavlo-document><summary-information>"
                      << Base64(propertySet) << "</summary-information></tavlo-document>\n";
}

class PreviewTest : public testsupport::OpenedProjectFixture {
 protected:
  void SetUp() override {
    OpenedProjectFixture::SetUp();
    window = wm().CreateWindowEx(0, "BUTTON", "Preview", forms::WS_CHILD | forms::WS_VISIBLE |
                                     forms::BS_GROUPBOX, 10, 10, 200, 220,
                                 host->MainWindowHandle(), 0, ModuleInstance(), nullptr);
    ASSERT_NE(window, 0);
    preview = std::make_unique<CDrawingPreview>(host, ledgery, window, ModuleInstance());
    ASSERT_TRUE(preview->Connect());
  }
  void TearDown() override {
    preview.reset();
    wm().DestroyWindow(window);
    OpenedProjectFixture::TearDown();
  }
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  forms::Gdi& gdi() { return forms::Desktop::Instance().Graphics(); }
  std::vector<std::string> Drawn() {
    std::vector<std::string> lines = gdi().Drawing(window);
    gdi().ClearDrawing(window);
    return lines;
  }
  std::string Caption() { return wm().GetWindowText(window); }

  // A project drawing saved in the project folder, left open in the host.
  std::shared_ptr<tavlo::TavloDocument> Drawing(const std::string& name) {
    const std::string path = Folder() + name + ".kxd";
    auto drawing = NewDrawing();
    drawing->Pages()->Item(ole::Variant(std::int32_t{1}))->DrawRectangle(1, 1, 3, 2);
    drawing->SaveAs(path);
    EXPECT_TRUE(project->AddDocument(name, path, 1));
    return drawing;
  }

  forms::Hwnd window = 0;
  std::unique_ptr<CDrawingPreview> preview;
};

// The page of a new drawing is 8.5 x 11 inches: in the 186 x 194 area the
// tall picture keeps the height and is centred across.
constexpr const char* kTallFit = "25,19,174,213";

TEST_F(PreviewTest, ClosedDrawingShowsItsThumbnailFittedAndCaptioned) {
  Drawing("Unit1")->Close();
  preview->ShowPreview(CDrawingPreview::kDrawing, "Unit1");
  EXPECT_TRUE(preview->HasPicture());
  EXPECT_EQ(Caption(), "Preview : Unit1");
  EXPECT_EQ(preview->CurrentName(), "Unit1");
  const std::vector<std::string> drawn = Drawn();
  ASSERT_EQ(drawn.size(), 4u) << testing::PrintToString(drawn);
  EXPECT_EQ(drawn[0], "FillRect 7,19,194,214 stock1");
  EXPECT_EQ(drawn[1], "Clip 7,19,194,214");
  EXPECT_EQ(drawn[2], std::string("FillRect ") + kTallFit + " brush(&H00FFFFFF)");
  EXPECT_EQ(drawn[3], std::string("PlayMetafile ") + kTallFit);
  EXPECT_FALSE(fs::exists(Folder() + CDrawingPreview::kTempCopyName));

  // Clearing leaves the grey area and the bare caption.
  preview->ShowPreview(CDrawingPreview::kClear);
  EXPECT_FALSE(preview->HasPicture());
  EXPECT_EQ(Caption(), "Preview");
  EXPECT_EQ(Drawn(), std::vector<std::string>{"FillRect 7,19,194,214 stock1"});
}

TEST_F(PreviewTest, DrawingOpenInTheHostIsReadThroughATemporaryCopy) {
  auto drawing = Drawing("Unit1");
  ASSERT_TRUE(tavlo::StructuredStorage::IsHeld(drawing->FilePath()));
  // An older copy is replaced, and gone afterwards.
  const std::string copy = Folder() + CDrawingPreview::kTempCopyName;
  std::ofstream(copy) << "left over";
  preview->ShowPreview(CDrawingPreview::kDrawing, "Unit1");
  EXPECT_TRUE(preview->HasPicture());
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(PreviewTest, UnknownDrawingClearsThePreviousPicture) {
  Drawing("Unit1");
  preview->ShowPreview(CDrawingPreview::kDrawing, "Unit1");
  ASSERT_TRUE(preview->HasPicture());
  preview->ShowPreview(CDrawingPreview::kDrawing, "Nowhere");
  EXPECT_FALSE(preview->HasPicture());
  EXPECT_EQ(Caption(), "Preview");
  EXPECT_EQ(preview->CurrentName(), "");
}

TEST_F(PreviewTest, ComponentMarkIsDrawnWhereItsShapeSitsOnTheOpenDrawing) {
  auto drawing = Drawing("Unit1");
  auto page = drawing->Pages()->Item(ole::Variant(std::int32_t{1}));
  struct Case {
    double x1, y1, x2, y2;  // the shape's corners: its pin is their middle
    std::vector<std::string> mark;
  };
  const std::string pen = " pen(dot,1,&H00FF0000)";
  const Case cases[] = {
      {3.75, 5, 4.75, 6, {"Line 99,19 99,213" + pen, "Line 25,116 174,116" + pen}},  // centre
      {-0.5, -0.5, 0.5, 0.5, {"Line 25,19 25,213" + pen, "Line 25,213 174,213" + pen}},  // 0
      {8, 10.5, 9, 11.5, {"Line 174,19 174,213" + pen, "Line 25,19 174,19" + pen}},  // 1
      {-1.5, 1, -0.5, 2, {}},  // left of the page: -1/8.5, not drawn
  };
  for (const Case& c : cases) {
    auto shape = page->DrawRectangle(c.x1, c.y1, c.x2, c.y2);
    preview->ShowPreview(CDrawingPreview::kComponent, "Unit1.kxd", shape->Guid(true));
    EXPECT_TRUE(preview->HasPicture());
    EXPECT_EQ(Caption(), "Preview : Unit1");
    std::vector<std::string> drawn = Drawn();
    ASSERT_GE(drawn.size(), 4u);
    drawn.erase(drawn.begin(), drawn.begin() + 4);
    EXPECT_EQ(drawn, c.mark) << c.x1 << "," << c.y1;
  }
  // A shape the drawing does not have leaves the mark unknown.
  preview->ShowPreview(CDrawingPreview::kComponent, "Unit1.kxd", "{00000000-0000-0000-0000-000000000001}");
  EXPECT_EQ(preview->MarkX(), -1);
  EXPECT_EQ(Drawn().size(), 4u);
}

TEST_F(PreviewTest, ComponentOnAClosedDrawingHasNoMark) {
  Drawing("Unit1")->Close();
  // A full path is taken as it is.
  preview->ShowPreview(CDrawingPreview::kComponent, Folder() + "Unit1.kxd",
                       "{00000000-0000-0000-0000-000000000001}");
  EXPECT_TRUE(preview->HasPicture());
  EXPECT_EQ(preview->MarkX(), -1);
  EXPECT_EQ(preview->MarkY(), -1);
  EXPECT_EQ(Drawn().size(), 4u);
  // No document name, or one without a file, gives no picture.
  for (const std::string name : {"", "Gone.kxd"}) {
    preview->ShowPreview(CDrawingPreview::kComponent, name, "");
    EXPECT_FALSE(preview->HasPicture()) << name;
    EXPECT_EQ(Caption(), "Preview");
  }
}

TEST_F(PreviewTest, HandMadePropertySets) {
  const Bytes svg = [] {
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\"/>";
    return Bytes(text.begin(), text.end());
  }();
  const Bytes wmf = MetafilePicture(2000, 1000, "WMF bits");
  const Bytes good = PropertySet({{2, TextValue("Title")}, {17, ClipValue(3, wmf)}});
  Bytes truncated = good;
  truncated.resize(60);  // inside the property entries
  Bytes sectionOutside = PropertySet({{17, ClipValue(14, svg)}});
  sectionOutside[44] = 0xFF;  // the section's offset, far past the end
  Bytes propertyOutside = PropertySet({{17, ClipValue(14, svg)}});
  propertyOutside[60] = 0xFF;  // the thumbnail's offset
  Bytes textThumbnail = PropertySet({{17, TextValue("no picture")}});
  struct Case {
    const char* what;
    Bytes set;
    std::string fit;  // "" for no picture
  };
  const Case cases[] = {
      {"enhanced, wide", PropertySet({{17, ClipValue(14, svg)}}), "7,69,193,162"},
      {"16-bit metafile picture, wide", good, "7,69,193,162"},
      {"tall 16-bit picture", PropertySet({{17, ClipValue(3, MetafilePicture(1000, 2000, "x"))}}),
       "51,19,148,213"},
      {"no thumbnail", PropertySet({{2, TextValue("Title")}}), ""},
      {"truncated", truncated, ""},
      {"absurd byte count", PropertySet({{17, ClipValue(14, svg, 0x7FFFFFFF)}}), ""},
      {"byte count below 8", PropertySet({{17, ClipValue(14, svg, 7)}}), ""},
      {"16-bit picture below 16 bytes", PropertySet({{17, ClipValue(3, wmf, 15)}}), ""},
      {"section outside the stream", sectionOutside, ""},
      {"property outside the stream", propertyOutside, ""},
      {"thumbnail of another type", textThumbnail, ""},
      {"header only", Bytes(good.begin(), good.begin() + 28), ""},
  };
  for (const Case& c : cases) {
    const std::string path = Folder() + "Hand.kxd";
    WriteStorageFile(path, c.set);
    preview->ShowPreview(CDrawingPreview::kComponent, "Hand.kxd", "");
    EXPECT_EQ(preview->HasPicture(), !c.fit.empty()) << c.what;
    const std::vector<std::string> drawn = Drawn();
    if (!c.fit.empty()) {
      ASSERT_EQ(drawn.size(), 4u) << c.what;
      EXPECT_EQ(drawn[3], "PlayMetafile " + c.fit) << c.what;
    } else {
      EXPECT_EQ(drawn.size(), 1u) << c.what;
    }
  }
}

// Each drop on a drawing shows another of its components: the thumbnail is
// read once per version of the file, and again once the file is written or
// the preview is told it was.
TEST_F(PreviewTest, ThumbnailIsReadAgainOnlyWhenTheFileChanges) {
  const Bytes svg = [] {
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"1in\"/>";
    return Bytes(text.begin(), text.end());
  }();
  const Bytes picture = PropertySet({{17, ClipValue(14, svg)}});
  Bytes spoilt = picture;
  spoilt[44] = 0xFF;  // the section's offset, far past the end: no picture when read
  const fs::path path = Folder() + "Hand.kxd";
  const auto show = [&] { preview->ShowPreview(CDrawingPreview::kComponent, "Hand.kxd", ""); };
  // The same bytes' length and time of writing: what was shown is kept.
  const auto spoilInPlace = [&] {
    const auto written = fs::last_write_time(path);
    WriteStorageFile(path, spoilt);
    fs::last_write_time(path, written);
  };

  WriteStorageFile(path, picture);
  show();
  ASSERT_TRUE(preview->HasPicture());
  spoilInPlace();
  show();
  EXPECT_TRUE(preview->HasPicture()) << "the unchanged file was read again";
  EXPECT_EQ(Drawn().back(), "PlayMetafile 7,69,193,162");
  preview->Forget();
  show();
  EXPECT_FALSE(preview->HasPicture()) << "a forgotten file was not read again";

  // Written anew (another time of writing): read again.
  WriteStorageFile(path, picture);
  show();
  ASSERT_TRUE(preview->HasPicture());
  const auto written = fs::last_write_time(path);
  WriteStorageFile(path, spoilt);
  fs::last_write_time(path, written + std::chrono::seconds(1));
  show();
  EXPECT_FALSE(preview->HasPicture()) << "a written file was not read again";

  // Cleared between, the picture is read again though the file is the same.
  WriteStorageFile(path, picture);
  show();
  ASSERT_TRUE(preview->HasPicture());
  preview->ShowPreview(CDrawingPreview::kClear);
  spoilInPlace();
  show();
  EXPECT_FALSE(preview->HasPicture());
}

TEST_F(PreviewTest, LongCaptionIsCutBetweenCharactersAndRefittedAfterAResize) {
  const std::string name = "Überdruckventil-Ölabscheider-Süd-Nord-Verbindungsleitung";
  Drawing(name)->Close();
  preview->ShowPreview(CDrawingPreview::kDrawing, name);
  // 8-point Arial at 96 dpi is 11 pixels high, 6 wide a character: 29
  // characters fit in 200 - 25 pixels.
  std::string caption = Caption();
  ASSERT_TRUE(caption.ends_with("...")) << caption;
  std::string kept = caption.substr(0, caption.size() - 3);
  EXPECT_EQ(forms::CodePointCount(kept), 29u) << caption;
  EXPECT_TRUE(("Preview : " + name).starts_with(kept));
  wm().MoveWindow(window, 10, 10, 300, 220);
  preview->SetCaption("", CDrawingPreview::kCaptionKeep);
  caption = Caption();
  kept = caption.substr(0, caption.size() - 3);
  EXPECT_EQ(forms::CodePointCount(kept), 45u) << caption;
  EXPECT_TRUE(("Preview : " + name).starts_with(kept));
  wm().MoveWindow(window, 10, 10, 600, 220);
  preview->SetCaption("", CDrawingPreview::kCaptionKeep);
  EXPECT_EQ(Caption(), "Preview : " + name);
}

}  // namespace
}  // namespace panely::test
