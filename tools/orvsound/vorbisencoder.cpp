/*
 * Encodes interleaved 16-bit samples to an Ogg Vorbis stream in memory. EncodeVorbis drives one
 * TEncoder: Start must come first and writes the headers, then blocks of samples are submitted and
 * Analyse turns them into packets, which Drain collects as Ogg pages in the output buffer. A final
 * submission of zero frames ends the stream, and one last flush brings out the remaining page.
 */
#include "orvsound/vorbisencoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>

#include "common/toolbase.h"

namespace {

constexpr size_t kAnalysisFrames = 1024;
// Maps the 16-bit range to the floats libvorbis expects: -32768 becomes -1.0 and 32767 falls just
// short of 1.0.
constexpr float kSampleScale = 1.0f / 32768.0f;

// Owns the libvorbis and libogg state of one stream and frees it on every way out, exceptions
// included. It cannot be copied, since two copies would free the same memory.
struct TEncoder {
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  // Set once dsp, block and stream are initialised. If Start throws before that, the destructor
  // clears only the info and comment set up by the constructor.
  bool started = false;
  std::vector<uint8_t> out;

  TEncoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~TEncoder() {
    if (started) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  TEncoder(const TEncoder&) = delete;
  TEncoder& operator=(const TEncoder&) = delete;

  // The page points into memory of the stream state that later calls reuse, so its bytes are
  // copied at once.
  void Append(const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
  // Without flush, only pages that libogg considers full come out; with flush, a partly filled
  // page is forced out too.
  void Drain(bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) Append(page);
  }
  void Start(int32_t channels, uint32_t rate, float quality) {
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
      throw tools::TToolError("the Vorbis encoder does not accept this rate and channel count");
    }
    vorbis_comment_add_tag(&comment, "ENCODER", "orvsound");
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, 1);
    started = true;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The Vorbis mapping wants audio to begin on a fresh page, so the headers are flushed before
    // any sound is added.
    Drain(true);
  }
  void Analyse() {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is passed here because the bitrate manager hands the packets out in the loop
      // below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        Drain(false);
      }
    }
  }
};

}  // namespace

std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& samples, int32_t channels, uint32_t rate,
                                  float quality) {
  TEncoder encoder;
  encoder.Start(channels, rate, quality);
  const size_t c = static_cast<size_t>(channels);
  // Values left over from an incomplete last frame are dropped. The count of channels must not be
  // zero.
  const size_t frames = samples.size() / c;
  // Feeds the sound in pieces: 2500 frames go in as 1024, 1024 and 452.
  for (size_t at = 0; at < frames; at += kAnalysisFrames) {
    const size_t n = std::min(kAnalysisFrames, frames - at);
    float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) {
      for (size_t ch = 0; ch < c; ++ch) buffer[ch][i] = samples[(at + i) * c + ch] * kSampleScale;
    }
    vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(n));
    encoder.Analyse();
  }
  // Zero frames tells libvorbis that the input has ended; the Analyse after it fetches the
  // remaining blocks, the last marked as end of stream.
  vorbis_analysis_wrote(&encoder.dsp, 0);
  encoder.Analyse();
  encoder.Drain(true);
  // A member is not moved out by a plain return, so without std::move the whole stream would be
  // copied.
  return std::move(encoder.out);
}
