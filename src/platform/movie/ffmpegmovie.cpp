// Movies through FFmpeg: the container is demuxed packet by packet as the
// engine asks for later pictures or more sound. Video packets read while
// the sound runs ahead wait in a queue for the picture; video frames are
// scaled into the engine's picture with libswscale, keeping their aspect on
// black bars; the sound is converted with libswresample to the output format
// as its packets arrive.
// Built as a module of its own, loaded when the first movie is opened (see
// movieloader.cpp): FFmpeg's hundred-odd libraries stay out of start-up.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/movie/moviedecoder.h"

namespace platform {

namespace {

constexpr double kFallbackFrameSeconds = 1.0 / 30.0;
// A sound stream that starts later than the movie is preceded by silence, at
// most this long (a larger start is taken as damaged timing).
constexpr double kMaxLeadingSilence = 10.0;
// The sound runs ahead of the picture by at most this many video packets
// (a sound stream that decodes to nothing must not pull the whole file in).
constexpr size_t kMaxQueuedVideoPackets = 600;

struct TFormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct TCodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TFrameCloser {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TPacketCloser {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TScalerCloser {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct TResamplerCloser {
  void operator()(SwrContext* context) const { swr_free(&context); }
};

std::unique_ptr<AVCodecContext, TCodecCloser> OpenCodec(AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  std::unique_ptr<AVCodecContext, TCodecCloser> context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0 ||
      avcodec_open2(context.get(), codec, nullptr) < 0)
    return nullptr;
  return context;
}

using TPacket = std::unique_ptr<AVPacket, TPacketCloser>;

class TFfmpegMovie : public TMovieDecoder {
public:
  bool Open(const std::filesystem::path& file);
  double Duration() const override;
  bool HasVideo() const override { return video != nullptr; }
  bool HasAudio() const override { return audio != nullptr; }
  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override;
  bool TakeAudio(double seconds, std::vector<int16_t>& out) override;

private:
  bool OpenAudio();
  // Reads one packet: sound is decoded at once, video waits in the queue.
  // False at the end of the file (the sound decoder is then drained).
  bool ReadPacket();
  // The next video frame in decoding order; false at the end or on an error.
  bool NextVideoFrame();
  void DecodeAudio(const AVPacket* packet);
  void ConvertAudio(const AVFrame* input);
  void Draw(uint32_t* out, int32_t width, int32_t height);
  double FrameTime() const;
  double AudioSeconds() const { return double(audioFrames) / kMovieAudioRate; }

  std::unique_ptr<AVFormatContext, TFormatCloser> format;
  std::unique_ptr<AVCodecContext, TCodecCloser> video;
  std::unique_ptr<AVCodecContext, TCodecCloser> audio;
  std::unique_ptr<AVFrame, TFrameCloser> frame{av_frame_alloc()};
  std::unique_ptr<AVFrame, TFrameCloser> audioFrame{av_frame_alloc()};
  TPacket packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, TScalerCloser> scaler;
  std::unique_ptr<SwrContext, TResamplerCloser> resampler;
  int videoIndex = -1;
  int audioIndex = -1;
  double frameSeconds = kFallbackFrameSeconds;
  std::deque<TPacket> videoPackets;
  bool pending = false;       // frame holds a decoded picture not shown yet
  bool demuxEnded = false;    // every packet of the file was read
  bool videoFlushed = false;  // the video decoder was told the end
  bool ended = false;
  double shownUntil = 0.0;
  double lastTime = -1.0;
  bool audioStarted = false;
  int64_t audioFrames = 0;  // sample frames of sound decoded so far
  std::vector<int16_t> sound;
};

bool TFfmpegMovie::Open(const std::filesystem::path& file) {
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) return false;
  format.reset(opened);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return false;
  videoIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex >= 0) video = OpenCodec(format->streams[videoIndex]);
  if (video) {
    const AVRational rate = format->streams[videoIndex]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) frameSeconds = av_q2d(av_inv_q(rate));
  } else {
    videoIndex = -1;
  }
  audioIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
  if (audioIndex >= 0 && !OpenAudio()) audioIndex = -1;
  return (video || audio) && frame && audioFrame && packet;
}

bool TFfmpegMovie::OpenAudio() {
  audio = OpenCodec(format->streams[audioIndex]);
  if (!audio) return false;
  AVChannelLayout stereo;
  av_channel_layout_default(&stereo, kMovieAudioChannels);
  SwrContext* made = nullptr;
  if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_S16, kMovieAudioRate, &audio->ch_layout,
                          audio->sample_fmt, audio->sample_rate, 0, nullptr) >= 0 &&
      swr_init(made) >= 0) {
    resampler.reset(made);
    return true;
  }
  swr_free(&made);
  audio.reset();
  return false;
}

double TFfmpegMovie::Duration() const {
  return format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0.0;
}

double TFfmpegMovie::FrameTime() const {
  const int64_t stamp = frame->best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) return lastTime < 0 ? 0.0 : lastTime + frameSeconds;
  return stamp * av_q2d(format->streams[videoIndex]->time_base);
}

void TFfmpegMovie::ConvertAudio(const AVFrame* input) {
  const int count = input ? input->nb_samples : 0;
  const int capacity = swr_get_out_samples(resampler.get(), count);
  if (capacity <= 0) return;
  const size_t start = sound.size();
  sound.resize(start + size_t(capacity) * kMovieAudioChannels);
  uint8_t* target = reinterpret_cast<uint8_t*>(sound.data() + start);
  const int made = swr_convert(resampler.get(), &target, capacity,
                               input ? const_cast<const uint8_t**>(input->extended_data) : nullptr, count);
  sound.resize(start + size_t(std::max(made, 0)) * kMovieAudioChannels);
  audioFrames += std::max(made, 0);
}

// A null packet drains the decoder and the resampler.
void TFfmpegMovie::DecodeAudio(const AVPacket* data) {
  if (!audio || avcodec_send_packet(audio.get(), data) < 0) return;
  while (avcodec_receive_frame(audio.get(), audioFrame.get()) == 0) {
    if (!audioStarted) {
      audioStarted = true;
      const int64_t stamp = audioFrame->best_effort_timestamp;
      const double start =
          stamp == AV_NOPTS_VALUE ? 0.0 : stamp * av_q2d(format->streams[audioIndex]->time_base);
      const auto silence = static_cast<int64_t>(std::clamp(start, 0.0, kMaxLeadingSilence) * kMovieAudioRate);
      sound.resize(sound.size() + size_t(silence) * kMovieAudioChannels, 0);
      audioFrames += silence;
    }
    ConvertAudio(audioFrame.get());
    av_frame_unref(audioFrame.get());
  }
  if (!data) ConvertAudio(nullptr);
}

bool TFfmpegMovie::ReadPacket() {
  if (demuxEnded) return false;
  if (av_read_frame(format.get(), packet.get()) < 0) {
    demuxEnded = true;
    DecodeAudio(nullptr);
    return false;
  }
  if (packet->stream_index == videoIndex) {
    TPacket queued{av_packet_alloc()};
    if (queued) {
      av_packet_move_ref(queued.get(), packet.get());
      videoPackets.push_back(std::move(queued));
    }
  } else if (packet->stream_index == audioIndex) {
    DecodeAudio(packet.get());
  }
  av_packet_unref(packet.get());
  return true;
}

bool TFfmpegMovie::NextVideoFrame() {
  for (;;) {
    const int received = avcodec_receive_frame(video.get(), frame.get());
    if (received == 0) return true;
    if (received != AVERROR(EAGAIN)) return false;
    if (!videoPackets.empty()) {
      // A damaged packet is dropped; the frames around it still play.
      avcodec_send_packet(video.get(), videoPackets.front().get());
      videoPackets.pop_front();
    } else if (!ReadPacket()) {
      if (videoFlushed) return false;
      videoFlushed = true;
      avcodec_send_packet(video.get(), nullptr);
    }
  }
}

void TFfmpegMovie::Draw(uint32_t* out, int32_t width, int32_t height) {
  const double scale = std::min(double(width) / frame->width, double(height) / frame->height);
  const int32_t drawnWidth = std::max(1, static_cast<int32_t>(std::lround(frame->width * scale)));
  const int32_t drawnHeight = std::max(1, static_cast<int32_t>(std::lround(frame->height * scale)));
  scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                    static_cast<AVPixelFormat>(frame->format), drawnWidth, drawnHeight,
                                    AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr));
  std::fill_n(out, size_t(width) * size_t(height), 0u);
  if (!scaler) return;
  uint8_t* target = reinterpret_cast<uint8_t*>(out + size_t((height - drawnHeight) / 2) * size_t(width) +
                                               size_t((width - drawnWidth) / 2));
  const int pitch = width * 4;
  sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, &target, &pitch);
}

bool TFfmpegMovie::VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) {
  if (!video) return false;
  bool drawn = false;
  while (!ended) {
    if (!pending) {
      if (!NextVideoFrame()) {
        ended = true;
        break;
      }
      pending = true;
    }
    const double time = FrameTime();
    // The first picture shows at once; later ones when their time comes.
    if (lastTime >= 0 && time > seconds) break;
    if (frame->width > 0 && frame->height > 0) {
      Draw(out, width, height);
      drawn = true;
    }
    lastTime = time;
    shownUntil = time + frameSeconds;
    pending = false;
    av_frame_unref(frame.get());
  }
  return drawn || !ended || (lastTime >= 0 && seconds < shownUntil);
}

bool TFfmpegMovie::TakeAudio(double seconds, std::vector<int16_t>& out) {
  while (audio && AudioSeconds() < seconds && videoPackets.size() < kMaxQueuedVideoPackets && ReadPacket()) {
  }
  out.insert(out.end(), sound.begin(), sound.end());
  sound.clear();
  return audio && !demuxEnded;
}

}  // namespace

}  // namespace platform

extern "C" __attribute__((visibility("default"))) platform::TMovieDecoder* OrvOpenFfmpegMovie(
    const char* file) {
  av_log_set_level(AV_LOG_QUIET);
  auto movie = std::make_unique<platform::TFfmpegMovie>();
  if (!movie->Open(file)) return nullptr;
  return movie.release();
}
