// The streaming half of a stream channel: issuing reads, the reader thread
// that performs them, and filling played segments from the read blocks.
#include <algorithm>
#include <cmath>

#include "sound/deltacodec.h"
#include "sound/streamchannel.h"

namespace {

using TWorker = TChannelSignals::TWorker;

constexpr float kLevelScale = 1.0f / 32768.0f;

}  // namespace

// Tells whether a ready block still has samples to play, now or after the next wrap. With 4 blocks
// of 1000 samples, end 10000, play position 8000 and loop start 500, the window reaches 4000 -
// 2000 = 2000 samples past the wrap, so blocks that overlap 500 to 2500 are kept.
bool TStreamChannel::Needed(const TReadBlock& block) const {
  const int64_t blockEnd = block.first + block.count;
  if (blockEnd > playPosition) return true;
  if (!looping) return false;
  // After the wrap the play position starts again at the loop start; keep
  // the blocks that the read-ahead window reaches there.
  const int64_t window = samplesPerBlock * static_cast<int64_t>(blocks.size());
  const int64_t ahead = window - (end - playPosition);
  return ahead > 0 && block.first < loopStart + ahead && blockEnd > loopStart;
}

void TStreamChannel::IssueReads() {
  for (TReadBlock& block : blocks) {
    if (block.state == kBlockReady && !Needed(block)) block.state = kBlockFree;
  }
  // New reads wait until the whole batch before them is done. The reader calls in again after each
  // block, so its last one lets the next batch out.
  if (std::any_of(blocks.begin(), blocks.end(), [](const TReadBlock& b) { return b.state == kBlockReading; }))
    return;
  bool issued = false;
  for (TReadBlock& block : blocks) {
    if (block.state != kBlockFree) continue;
    if (!looping && readPosition >= end) break;
    block.state = kBlockReading;
    block.end = false;
    block.sequence = nextSequence++;
    block.first = readPosition;
    // A delta read starts at the block group holding the first sample.
    const int64_t capacity = track.codec == TPxCodec::Delta
                                 ? samplesPerBlock - readPosition % static_cast<int64_t>(kDeltaBlockSamples)
                                 : samplesPerBlock;
    const int64_t rest = end - readPosition;
    // A block ends at the sound's end at the latest and never spans the wrap. With exactly 1000
    // samples left and room for 1000, the other branch runs, so the wrap or the end mark belongs
    // to this block and no empty one follows.
    if (rest > capacity) {
      block.count = capacity;
      readPosition += capacity;
    } else {
      block.count = rest;
      if (looping) {
        readPosition = loopStart;
      } else {
        readPosition = end;
        block.end = true;
      }
    }
    block.frames.resize(static_cast<size_t>(block.count * channels));
    issued = true;
  }
  if (issued) signals->Signal(TWorker::Reader, 0);
}

void TStreamChannel::ReadBlock(TReadBlock& block) {
  const size_t c = static_cast<size_t>(channels);
  const size_t count = static_cast<size_t>(block.count);
  // Clearing first turns whatever a short or failed read does not deliver into silence instead of
  // samples from the block's last use.
  std::fill(block.frames.begin(), block.frames.end(), int16_t{0});
  if (track.codec == TPxCodec::Vorbis) {
    // A decoding error ends the block early; the rest stays silent.
    vorbis.Seek(static_cast<uint64_t>(block.first));
    vorbis.Read(block.frames.data(), count);
    return;
  }
  const auto first = static_cast<size_t>(block.first);
  if (track.codec == TPxCodec::Pcm) {
    readBytes.assign(count * c * 2, 0);
    source->ReadAt(track.dataPosition + static_cast<int64_t>(first * c * 2), readBytes.data(),
                   readBytes.size());
    for (size_t i = 0; i < count * c; ++i) {
      block.frames[i] = static_cast<int16_t>(readBytes[2 * i] | readBytes[2 * i + 1] << 8);
    }
    return;
  }
  // Counts each delta block the range touches. If one held 10 samples, first 25 and count 12 would
  // give (5 + 12 + 9) / 10 = 2.
  const size_t groups = (first % kDeltaBlockSamples + count + kDeltaBlockSamples - 1) / kDeltaBlockSamples;
  readBytes.assign(groups * kDeltaBlockBytes * c, 0);
  source->ReadAt(track.dataPosition + static_cast<int64_t>(DeltaByteOffset(first, c)), readBytes.data(),
                 readBytes.size());
  DecodeDelta(readBytes.data(), readBytes.size(), first, count, c, predictors.data(), block.frames.data());
}

void TStreamChannel::ReaderThread() {
  while (signals->Wait(TWorker::Reader) != 0) {
    TLock guard(lock);
    for (;;) {
      TReadBlock* next = nullptr;
      for (TReadBlock& block : blocks) {
        // The lowest sequence goes first, because blocks are reused in any array order while the
        // same predictors serve the whole sound.
        if (block.state == kBlockReading && (!next || block.sequence < next->sequence)) next = &block;
      }
      if (!next) break;
      // The block is ours while it is marked reading: Stop waits for it,
      // and nothing else touches the source meanwhile.
      guard.unlock();
      ReadBlock(*next);
      guard.lock();
      // Set even during a stop, since StopLocked waits until no block is marked as reading.
      next->state = kBlockReady;
      // Goes round again instead of leaving, so that the other issued blocks are finished too and
      // StopLocked can go on.
      if (stopping || !active || dead) continue;
      // Fill comes first: it moves the play position on, which lets IssueReads free the blocks
      // just used up.
      Fill();
      IssueReads();
      const bool allFilled = std::all_of(segments.begin(), segments.end(),
                                         [](const TSegment& s) { return s.state == kSegmentFilled; });
      // Playback waits for a full ring, but a sound too short to fill it starts as soon as its end
      // is in a segment.
      if (!playing && (allFilled || endFilled)) StartPlayback();
    }
  }
}

const TStreamChannel::TReadBlock* TStreamChannel::BlockHolding(int64_t sample) const {
  for (const TReadBlock& block : blocks) {
    // Blocks still being read are passed over, because the reader writes their frames without the
    // lock.
    if (block.state == kBlockReady && block.first <= sample && sample < block.first + block.count)
      return &block;
  }
  return nullptr;
}

// With end 1000, loop start 200 and the play position at 900, 300 frames take 100 up to the end,
// wrap, take 200 more and leave the position at 400 with one more loop counted. Position and loop
// count are stored only after a complete copy, so a missing block changes neither.
TStreamChannel::TCopy TStreamChannel::CopyFrames(int16_t* out, int64_t frames) {
  int64_t position = playPosition;
  int64_t loops = 0;
  int64_t done = 0;
  while (done < frames) {
    if (!looping && position >= end) break;
    const TReadBlock* block = BlockHolding(position);
    if (!block) return TCopy::Missing;
    const int64_t take = std::min({frames - done, block->first + block->count - position, end - position});
    if (out) {
      std::copy_n(block->frames.begin() + (position - block->first) * channels, take * channels,
                  out + done * channels);
    }
    position += take;
    done += take;
    if (looping && position >= end) {
      position = loopStart;
      ++loops;
    }
  }
  if (out) {
    playPosition = position;
    loopCount += loops;
  }
  return !looping && position >= end ? TCopy::End : TCopy::Full;
}

// Stores the root mean square of each bucket and channel, scaled so that a steady 16384 gives 0.5.
// The last bucket may be shorter and is divided by its own length.
void TStreamChannel::MeasureLevels(TSegment& segment, const std::vector<int16_t>& frames) {
  const int64_t buckets = static_cast<int64_t>(segment.levels.size()) / channels;
  for (int64_t b = 0; b < buckets; ++b) {
    const int64_t from = b * bucketFrames;
    const int64_t to = std::min(segmentFrames, from + bucketFrames);
    for (int32_t c = 0; c < channels; ++c) {
      double sum = 0;
      for (int64_t i = from; i < to; ++i) {
        const double s = frames[static_cast<size_t>(i * channels + c)] * kLevelScale;
        sum += s * s;
      }
      segment.levels[static_cast<size_t>(b * channels + c)] =
          static_cast<float>(std::sqrt(sum / double(to - from)));
    }
  }
}

void TStreamChannel::Fill() {
  const int32_t count = layout.segmentCount;
  int32_t filled = 0;
  for (; filled < count; ++filled) {
    TSegment& segment = segments[static_cast<size_t>((nextSegmentToFill + filled) % count)];
    if (segment.state != kSegmentEmpty || endFilled) break;
    // The dry run makes sure that a segment is filled whole or not at all; after a gap, the next
    // finished block leads to another try.
    if (CopyFrames(nullptr, segmentFrames) == TCopy::Missing) break;
    staging.assign(static_cast<size_t>(segmentFrames * channels), 0);
    // A sound that ends here leaves the rest of the segment silent.
    segment.end = CopyFrames(staging.data(), segmentFrames) == TCopy::End;
    endFilled = segment.end;
    MeasureLevels(segment, staging);
    const int32_t index = (nextSegmentToFill + filled) % count;
    Check(buffer->Write(layout.segmentBytes * static_cast<uint32_t>(index), staging.data(),
                        layout.segmentBytes));
    segment.state = kSegmentFilled;
  }
  nextSegmentToFill = (nextSegmentToFill + filled) % count;
}

void TStreamChannel::OnSegmentsPlayed(uint64_t played, TLock& guard) {
  const uint32_t now = services.clock ? services.clock() : 0;
  bool ended = false;
  for (int32_t i = 0; i < layout.segmentCount; ++i) {
    // Bit i stands for segment i, so 5 reports segments 0 and 2; the segment count has to fit the
    // 64 bits.
    if ((played >> i & 1) == 0) continue;
    TSegment& segment = segments[static_cast<size_t>(i)];
    segment.state = kSegmentPlayed;
    playedSamples += static_cast<uint64_t>(segmentFrames);
    segmentStartTime = now;
    playingSegment = (i + 1) % layout.segmentCount;
    ended = ended || segment.end;
  }
  // When stopping is set, another thread is inside StopLocked with the lock let go, and it
  // completes the stop itself.
  if (ended && !stopping) {
    StopLocked(guard);
    return;
  }
  for (int32_t n = 0; n < layout.segmentCount; ++n) {
    const int32_t index = (nextSegmentToFill + n) % layout.segmentCount;
    TSegment& segment = segments[static_cast<size_t>(index)];
    if (segment.state != kSegmentPlayed) continue;
    // A segment that cannot be refilled in time then plays as silence, not as old sound.
    Check(buffer->Clear(layout.segmentBytes * static_cast<uint32_t>(index), layout.segmentBytes));
    segment.state = kSegmentEmpty;
    segment.end = false;
  }
  // Reads issued now would keep the waiting StopLocked from finishing.
  if (stopping) return;
  Fill();
  IssueReads();
}

void TStreamChannel::PlaybackThread() {
  for (uint64_t played; (played = signals->Wait(TWorker::Playback)) != 0;) {
    TLock guard(lock);
    // Drops notifications that arrive when the sound has already been stopped.
    if (playing) OnSegmentsPlayed(played, guard);
  }
}
