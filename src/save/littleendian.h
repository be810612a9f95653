#pragma once
// The byte-order helpers of the saved images, from the engine's shared set.
#include "qelib/littleendian.h"

namespace save {

using qelib::ReadI32;
using qelib::ReadU32;
using qelib::WriteI32;
using qelib::WriteU32;

}  // namespace save
