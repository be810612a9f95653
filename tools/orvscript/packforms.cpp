#include "orvscript/packforms.h"

namespace orvscript {

// The pack forms need the pack writer of the file layer; until it is part of
// the engine they report that plainly instead of writing anything.
void AssembleFolderToPack(tools::TArgs&) {
  throw tools::TToolError("packasm is not available yet: the pack writer is missing");
}

void DisassemblePackToFolder(tools::TArgs&) {
  throw tools::TToolError("packdis is not available yet: the pack reader is missing");
}

}  // namespace orvscript
