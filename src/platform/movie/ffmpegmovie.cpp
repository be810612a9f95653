// Movies through FFmpeg: the container is demuxed packet by packet as the
// engine asks for later pictures; video frames are scaled into the engine's
// picture with libswscale, keeping their aspect on black bars; the sound is
// converted with libswresample to the output format as its packets arrive.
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

#include "platform/movie/moviedecoder.h"

namespace platform {

namespace {

constexpr double kFallbackFrameSeconds = 1.0 / 30.0;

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

class TFfmpegMovie : public TMovieDecoder {
public:
  bool Open(const std::filesystem::path& file);
  double Duration() const override;
  bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) override;
  void TakeAudio(std::vector<int16_t>& out) override;

private:
  // The next video frame in decoding order; false at the end or on an error.
  bool NextVideoFrame();
  void DecodeAudio(const AVPacket* packet);
  void Draw(uint32_t* out, int32_t width, int32_t height);
  double FrameTime() const;

  std::unique_ptr<AVFormatContext, TFormatCloser> format;
  std::unique_ptr<AVCodecContext, TCodecCloser> video;
  std::unique_ptr<AVCodecContext, TCodecCloser> audio;
  std::unique_ptr<AVFrame, TFrameCloser> frame{av_frame_alloc()};
  std::unique_ptr<AVFrame, TFrameCloser> audioFrame{av_frame_alloc()};
  std::unique_ptr<AVPacket, TPacketCloser> packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, TScalerCloser> scaler;
  std::unique_ptr<SwrContext, TResamplerCloser> resampler;
  int videoIndex = -1;
  int audioIndex = -1;
  double frameSeconds = kFallbackFrameSeconds;
  bool pending = false;  // frame holds a decoded picture not shown yet
  bool flushed = false;  // the demuxer ended and the decoder was told
  bool ended = false;
  double shownUntil = 0.0;
  double lastTime = -1.0;
  std::vector<int16_t> sound;
};

bool TFfmpegMovie::Open(const std::filesystem::path& file) {
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, file.c_str(), nullptr, nullptr) < 0) return false;
  format.reset(opened);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return false;
  videoIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex < 0 || !(video = OpenCodec(format->streams[videoIndex]))) return false;
  const AVRational rate = format->streams[videoIndex]->avg_frame_rate;
  if (rate.num > 0 && rate.den > 0) frameSeconds = av_q2d(av_inv_q(rate));
  audioIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
  if (audioIndex >= 0) audio = OpenCodec(format->streams[audioIndex]);
  if (audio) {
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, kMovieAudioChannels);
    SwrContext* made = nullptr;
    if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_S16, kMovieAudioRate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) >= 0 &&
        swr_init(made) >= 0) {
      resampler.reset(made);
    } else {
      swr_free(&made);
      audio.reset();
    }
  }
  return frame && audioFrame && packet;
}

double TFfmpegMovie::Duration() const {
  return format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0.0;
}

double TFfmpegMovie::FrameTime() const {
  const int64_t stamp = frame->best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) return lastTime < 0 ? 0.0 : lastTime + frameSeconds;
  return stamp * av_q2d(format->streams[videoIndex]->time_base);
}

void TFfmpegMovie::DecodeAudio(const AVPacket* data) {
  if (!audio || avcodec_send_packet(audio.get(), data) < 0) return;
  while (avcodec_receive_frame(audio.get(), audioFrame.get()) == 0) {
    const int capacity = swr_get_out_samples(resampler.get(), audioFrame->nb_samples);
    if (capacity > 0) {
      const size_t start = sound.size();
      sound.resize(start + size_t(capacity) * kMovieAudioChannels);
      uint8_t* target = reinterpret_cast<uint8_t*>(sound.data() + start);
      const int made =
          swr_convert(resampler.get(), &target, capacity,
                      const_cast<const uint8_t**>(audioFrame->extended_data), audioFrame->nb_samples);
      sound.resize(start + size_t(std::max(made, 0)) * kMovieAudioChannels);
    }
    av_frame_unref(audioFrame.get());
  }
}

bool TFfmpegMovie::NextVideoFrame() {
  for (;;) {
    const int received = avcodec_receive_frame(video.get(), frame.get());
    if (received == 0) return true;
    if (received != AVERROR(EAGAIN) || flushed) return false;
    const int read = av_read_frame(format.get(), packet.get());
    if (read < 0) {
      flushed = true;
      avcodec_send_packet(video.get(), nullptr);
      continue;
    }
    if (packet->stream_index == videoIndex) {
      // A damaged packet is dropped; the frames around it still play.
      avcodec_send_packet(video.get(), packet.get());
    } else if (packet->stream_index == audioIndex) {
      DecodeAudio(packet.get());
    }
    av_packet_unref(packet.get());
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

void TFfmpegMovie::TakeAudio(std::vector<int16_t>& out) {
  out.insert(out.end(), sound.begin(), sound.end());
  sound.clear();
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
