#pragma once
// The pack-wide forms of orvscript: a folder of module sources to a script
// pack, and a script pack back to a folder of sources.
#include "common/toolbase.h"

namespace orvscript {

void AssembleFolderToPack(tools::TArgs& args);
void DisassemblePackToFolder(tools::TArgs& args);

}  // namespace orvscript
