// DialogsContextRef: the dialogs library's context as its objects hold it
// (weakly, see DialogsPart) and the classes of the references it keeps,
// declared once for DialogsPart.h and DialogsContext.h, which must not
// include each other.
#pragma once

#include <memory>

namespace ole {
class StringTable;
}
namespace tavlo {
class TavloApplication;
}
namespace corva {
class CCommandHandler;
class CProcessGlobals;
class CAppContext;
}  // namespace corva
namespace ledgery {
class CLedgery;
class cProject;
}  // namespace ledgery
namespace winsys {
class FileSystem;
}

namespace formbay {

struct DialogsContext;  // Common/DialogsContext.h, private to the library
using DialogsContextPtr = std::shared_ptr<DialogsContext>;
using DialogsContextRef = std::weak_ptr<DialogsContext>;

}  // namespace formbay
