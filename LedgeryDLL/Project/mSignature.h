// mSignature: the signature a project of this version writes into each of
// its documents: the user cell "User._KSSignature" of the document's own
// sheet holding "PID6", character 6, the project folder and the project
// name. A document counts as signed when the cell's text begins with "PID6"
// exactly; what follows is written but never read, so a document signed for
// another project, or before its project moved, is signed too. An unsigned
// project file is a project of the previous version.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tavlo {
class TavloDocument;
}

namespace ledgery {

class LedgeryContext;

// Whether the document carries the signature. Any failure is logged through
// the library's context and raised as message 2531 with the document's name.
bool IsDocSigned(const LedgeryContext& context,
                 const std::shared_ptr<tavlo::TavloDocument>& document);

// Writes the signature for the project at projectPath + projectName unless
// the document carries one already. Failures reach the caller as they are
// (the project logs and numbers them, cProject::SignDocument); the document
// is not saved here.
void SignDocument(const std::shared_ptr<tavlo::TavloDocument>& document,
                  std::string_view projectPath, std::string_view projectName);

// The formula that gives the signature text: a quoted text in which every
// double quote of the folder or name is doubled, so the formula stays valid.
std::string SignatureFormula(std::string_view projectPath, std::string_view projectName);

}  // namespace ledgery
