// Feeds any bytes to the summary-information reader as the stream of a
// drawing file, and a thumbnail it finds to the picture that paints it: each
// must give a picture or none, never read outside what it was given, and
// leave no drawing object behind once the picture is gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Forms/Core/Desktop.h"
#include "Panely/Explorer/CThumbnailPicture.h"
#include "Panely/Explorer/ThumbnailReader.h"
#include "Tavlo/Documents/StructuredStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavlo::StorageStream stream(std::vector<std::uint8_t>(data, data + size));
  const panely::ThumbnailProperty property = panely::ReadThumbnailProperty(stream);
  if (!property.clipData) return 0;
  forms::Gdi& gdi = forms::Desktop::Instance().Graphics();
  const std::size_t objects = gdi.ObjectCount();
  {
    panely::CThumbnailPicture picture;
    if (picture.LoadFromClipData(*property.clipData)) {
      const forms::Hgdi copy = picture.GetEnhMetaFileCopy();
      (void)panely::CThumbnailPicture::FitRect(copy, forms::Rect{0, 0, 186, 194});
      gdi.DeleteEnhMetaFile(copy);
    }
  }
  if (gdi.ObjectCount() != objects) std::abort();
  return 0;
}
