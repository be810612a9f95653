#pragma once
// The image of a text in saved data: its bytes and one zero byte, with no
// length field. The engine's strings hold no zero bytes; should one ever
// contain one, only the text before it is saved, so that the image always
// reads back to what it claims to be.
#include <cstdint>

#include "qelib/tstring.h"

namespace save {

// The number of bytes that WriteTextImage writes for text.
int32_t TextImageSize(const qelib::TString& text);

// Writes the image; returns the number of bytes written.
int32_t WriteTextImage(const qelib::TString& text, uint8_t* out);

// Assigns the text whose image starts at data to text and returns the bytes
// consumed, or -1 (text unchanged) when no zero byte lies in the first length
// bytes.
int32_t ReadTextImage(const uint8_t* data, int32_t length, qelib::TString& text);

}  // namespace save
