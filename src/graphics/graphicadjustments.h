/*
 * Holds the adjustment settings and converts them to and from a fixed little-endian layout. Write
 * and Read must stay mirror images: flags at bytes 0 to 3, colours at 4 to 15 and floats at 16 to
 * 31.
 */
#pragma once
// The colour and mirror adjustments a graphic object applies to every picture
// it loads. The record is copied and saved as one 32-byte block.
#include <array>
#include <bit>
#include <cstdint>

#include "qelib/littleendian.h"

struct TGraphicAdjustments {
  // Four flag bytes, three 4-byte colours and four 4-byte floats: 4 + 12 + 16 = 32.
  static constexpr int32_t kSavedSize = 32;

  uint8_t applyTone = 0;
  uint8_t applyCurves = 0;
  uint8_t mirrorLeftRight = 0;
  uint8_t mirrorTopBottom = 0;
  std::array<uint32_t, 3> toneColours = {0, 0, 0};  // 0x00RRGGBB
  float toneStrength = 0.0f;
  float redCurve = 0.0f;
  float greenCurve = 0.0f;
  float blueCurve = 0.0f;

  // The caller provides room for kSavedSize bytes; nothing here checks it.
  void Write(uint8_t* out) const {
    out[0] = applyTone;
    out[1] = applyCurves;
    out[2] = mirrorLeftRight;
    out[3] = mirrorTopBottom;
    for (size_t i = 0; i < toneColours.size(); ++i) qelib::WriteU32(out + 4 + 4 * i, toneColours[i]);
    // Stores the float's bit pattern, so the value comes back exactly, without rounding.
    qelib::WriteU32(out + 16, std::bit_cast<uint32_t>(toneStrength));
    qelib::WriteU32(out + 20, std::bit_cast<uint32_t>(redCurve));
    qelib::WriteU32(out + 24, std::bit_cast<uint32_t>(greenCurve));
    qelib::WriteU32(out + 28, std::bit_cast<uint32_t>(blueCurve));
  }

  // Needs 32 readable bytes and takes the values as they are, without range checks.
  static TGraphicAdjustments Read(const uint8_t* in) {
    TGraphicAdjustments a;
    a.applyTone = in[0];
    a.applyCurves = in[1];
    a.mirrorLeftRight = in[2];
    a.mirrorTopBottom = in[3];
    for (size_t i = 0; i < a.toneColours.size(); ++i) a.toneColours[i] = qelib::ReadU32(in + 4 + 4 * i);
    a.toneStrength = std::bit_cast<float>(qelib::ReadU32(in + 16));
    a.redCurve = std::bit_cast<float>(qelib::ReadU32(in + 20));
    a.greenCurve = std::bit_cast<float>(qelib::ReadU32(in + 24));
    a.blueCurve = std::bit_cast<float>(qelib::ReadU32(in + 28));
    return a;
  }
};
