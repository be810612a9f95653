#pragma once
// The byte-order helpers of the sound formats, from the engine's shared set.
#include "qelib/littleendian.h"

using qelib::AppendU16;
using qelib::AppendU32;
using qelib::ReadU16;
using qelib::ReadU32;
using qelib::WriteU32;
