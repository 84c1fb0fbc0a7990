// The FFmpeg side of a replay video: palette screens scaled with sharp pixels, the mixer's sound resampled, both muxed.
#include "play/video/encoder.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "base/platform.h"
#include "platform/sound/sound.h"

namespace fs = std::filesystem;

namespace {

// Turns palette screens and 16-bit mono sound into an mp4 or webm file through FFmpeg. open sets
// up encoders, converters and a temporary file; then frame and sound can be called as data comes,
// and finish flushes what is held back and gives the file its final name. Both streams go through
// drain, which moves packets from an encoder to the muxer. A call that fails leaves its reason in
// fault_ and returns false, and open must have succeeded before the others are used.
constexpr int AUDIORATE = 48000; // what both sound encoders take

std::string averr(int e) {
  char b[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(e, b, sizeof b);
  return b;
}

// Just s is lowered, so e must be given in lower case: RIDE.MP4 matches .mp4.
bool ends_with(const std::string& s, const char* e) {
  std::size_t n = std::strlen(e);
  if (s.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower((unsigned char)s[s.size() - n + i]) != e[i])
      return false;
  return true;
}

} // namespace

videoformat video_format_of(const std::string& path) {
  if (ends_with(path, ".mp4"))
    return videoformat::movie;
  if (ends_with(path, ".webm"))
    return videoformat::web;
  return videoformat::none;
}

// Owns everything FFmpeg hands out. The pointers start as null, so the destructor can clear up
// after an open that stopped halfway.
struct videoencoder::state {
  std::string path, temp;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* vc = nullptr;
  AVCodecContext* ac = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* vf = nullptr;
  AVFrame* af = nullptr;
  AVPacket* pkt = nullptr;
  // Position of the next sound frame, counted in samples: 48000 is one second.
  std::int64_t audiopts = 0;
  std::vector<std::uint8_t> pending; // resampled, not yet a whole encoder frame
  int bps = 2;                       // bytes of one encoder sample
  bool opened_file = false;

  ~state() {
    sws_freeContext(sws);
    swr_free(&swr);
    av_frame_free(&vf);
    av_frame_free(&af);
    av_packet_free(&pkt);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    if (fmt) {
      // The file is closed before the context that holds its handle is freed.
      if (opened_file)
        avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
    // A temp name still set means the video was not completed, so its partial file is removed;
    // finish clears the name once the file is renamed.
    if (!temp.empty()) {
      std::error_code ec;
      fs::remove(temp, ec);
    }
  }

  // Sends f (null: the end) and writes what comes out.
  int drain(AVCodecContext* c, AVStream* s, AVFrame* f) {
    int e = avcodec_send_frame(c, f);
    if (e < 0)
      return e;
    for (;;) {
      e = avcodec_receive_packet(c, pkt);
      // Both are normal ends: the encoder wants more input, or it has given its last packet after
      // the null frame.
      if (e == AVERROR(EAGAIN) || e == AVERROR_EOF)
        return 0;
      if (e < 0)
        return e;
      // The muxer may choose its own time base when the header is written. Picture 30 at 30 per
      // second is one second, which a base of 1/15360 counts as 15360.
      av_packet_rescale_ts(pkt, c->time_base, s->time_base);
      pkt->stream_index = s->index;
      // The write takes over the packet's data and leaves pkt blank, ready for the next one.
      e = av_interleaved_write_frame(fmt, pkt);
      if (e < 0)
        return e;
    }
  }

  // Whole encoder frames of the pending samples (all of them, padded, when last).
  int audioframes(bool last) {
    // A frame_size of 0 means the encoder takes any length, so 1024 is used; open sizes the buffer
    // by the same rule and the two must agree.
    const int n = ac->frame_size > 0 ? ac->frame_size : 1024;
    const std::size_t whole = (std::size_t)n * bps;
    while (pending.size() >= whole || (last && !pending.empty())) {
      // The encoder may still hold the buffer of the previous frame, so it must not be overwritten
      // directly.
      int e = av_frame_make_writable(af);
      if (e < 0)
        return e;
      std::size_t k = pending.size() < whole ? pending.size() : whole;
      // Mono: packed and planar lay the samples out alike.
      std::memcpy(af->data[0], pending.data(), k);
      std::memset(af->data[0] + k, 0, whole - k);
      pending.erase(pending.begin(), pending.begin() + (long)k);
      // A short last frame is sent at its real length if the encoder allows it. With 400 samples
      // left of 1024, it gets 400, or else 1024 with 624 silent ones.
      const bool small = (ac->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0;
      af->nb_samples = k < whole && small ? (int)(k / bps) : n;
      af->pts = audiopts;
      // Adding n for a short frame does no harm, since just the last one can be short.
      audiopts += n;
      e = drain(ac, as, af);
      if (e < 0)
        return e;
    }
    return 0;
  }
};

// Defined here because p_ can delete a state only where its full type is known.
videoencoder::videoencoder() = default;
videoencoder::~videoencoder() = default;

bool videoencoder::open(const std::string& path, const videoshape& par) {
  // A fresh state replaces the previous one, whose destructor frees its encoders and removes an
  // uncompleted file.
  p_ = std::make_unique<state>();
  state& m = *p_;
  videoformat vf = video_format_of(path);
  if (vf == videoformat::none) {
    fault_ = path + ": the name must end in .mp4 or .webm";
    return false;
  }
  av_log_set_level(AV_LOG_ERROR);
  m.path = path;
  // Written under another name, so the wanted path does not show a half-made video.
  m.temp = path + ".part";
  // The muxer is named outright because the ending .part tells FFmpeg nothing.
  const char* muxer = vf == videoformat::movie ? "mp4" : "webm";
  int e = avformat_alloc_output_context2(&m.fmt, nullptr, muxer, m.temp.c_str());
  if (e < 0 || !m.fmt) {
    fault_ = std::string("no ") + muxer + " writer: " + averr(e);
    return false;
  }
  const AVCodec* vcodec = vf == videoformat::movie ? avcodec_find_encoder(AV_CODEC_ID_H264)
                                                 : avcodec_find_encoder_by_name("libvpx-vp9");
  const AVCodec* acodec = vf == videoformat::movie ? avcodec_find_encoder(AV_CODEC_ID_AAC)
                                                 : avcodec_find_encoder_by_name("libopus");
  if (!vcodec || !acodec) {
    fault_ = std::string("the ") + (vcodec ? "sound" : "picture") + " encoder for " + muxer + " is missing";
    return false;
  }

  m.vc = avcodec_alloc_context3(vcodec);
  m.vc->width = SCREENW * par.scale;
  m.vc->height = SCREENH * par.scale;
  m.vc->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick per picture, so the running picture number serves as the time stamp.
  m.vc->time_base = AVRational{1, par.rate};
  m.vc->framerate = AVRational{par.rate, 1};
  // A key frame at least every two seconds keeps seeking quick: 60 pictures apart at a rate of 30.
  m.vc->gop_size = par.rate * 2;
  m.vc->thread_count = 0; // as many as the encoder sees fit; the default is one
  if (vf == videoformat::movie) {
    // The results are not checked: an encoder that lacks one of these options keeps its own
    // default.
    av_opt_set(m.vc->priv_data, "preset", "veryfast", 0);
    av_opt_set(m.vc->priv_data, "crf", "18", 0);
  } else {
    av_opt_set(m.vc->priv_data, "deadline", "realtime", 0);
    av_opt_set(m.vc->priv_data, "cpu-used", "8", 0);
    av_opt_set(m.vc->priv_data, "row-mt", "1", 0);
    av_opt_set(m.vc->priv_data, "crf", "30", 0);
    // With libvpx, a bit rate of 0 makes crf alone set a constant quality.
    m.vc->bit_rate = 0;
  }
  // Some containers keep the codec headers once for the file, not in the stream; the flag must be
  // set before the encoder is opened.
  if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER)
    m.vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((e = avcodec_open2(m.vc, vcodec, nullptr)) < 0) {
    fault_ = std::string("cannot start the picture encoder: ") + averr(e);
    return false;
  }

  m.ac = avcodec_alloc_context3(acodec);
  m.ac->sample_rate = AUDIORATE;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&m.ac->ch_layout, &mono);
  m.ac->sample_fmt = acodec->sample_fmts ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  m.ac->bit_rate = 96000;
  m.ac->time_base = AVRational{1, AUDIORATE};
  if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER)
    m.ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((e = avcodec_open2(m.ac, acodec, nullptr)) < 0) {
    fault_ = std::string("cannot start the sound encoder: ") + averr(e);
    return false;
  }

  m.vs = avformat_new_stream(m.fmt, nullptr);
  m.as = avformat_new_stream(m.fmt, nullptr);
  if (!m.vs || !m.as) {
    fault_ = "out of memory";
    return false;
  }
  // Copied after the encoders are opened, since opening fills in the header data the muxer needs.
  avcodec_parameters_from_context(m.vs->codecpar, m.vc);
  avcodec_parameters_from_context(m.as->codecpar, m.ac);
  m.vs->time_base = m.vc->time_base;
  m.vs->avg_frame_rate = m.vc->framerate;
  m.as->time_base = m.ac->time_base;

  // Each screen pixel becomes a whole block: the nearest source pixel, no smoothing.
  m.sws = sws_getContext(SCREENW, SCREENH, AV_PIX_FMT_PAL8, m.vc->width, m.vc->height, AV_PIX_FMT_YUV420P,
                         SWS_POINT, nullptr, nullptr, nullptr);
  AVChannelLayout in = AV_CHANNEL_LAYOUT_MONO;
  // Brings the mixer's samples to the encoder's rate and sample format in one step.
  e = swr_alloc_set_opts2(&m.swr, &mono, m.ac->sample_fmt, AUDIORATE, &in, AV_SAMPLE_FMT_S16, SOUNDRATE, 0, nullptr);
  if (!m.sws || e < 0 || swr_init(m.swr) < 0) {
    fault_ = "cannot set up the picture scaler or the sound resampler";
    return false;
  }
  m.bps = av_get_bytes_per_sample(m.ac->sample_fmt);
  m.vf = av_frame_alloc();
  m.af = av_frame_alloc();
  m.pkt = av_packet_alloc();
  if (!m.vf || !m.af || !m.pkt) {
    fault_ = "out of memory";
    return false;
  }
  m.vf->format = m.vc->pix_fmt;
  m.vf->width = m.vc->width;
  m.vf->height = m.vc->height;
  m.af->format = m.ac->sample_fmt;
  m.af->sample_rate = AUDIORATE;
  av_channel_layout_copy(&m.af->ch_layout, &mono);
  m.af->nb_samples = m.ac->frame_size > 0 ? m.ac->frame_size : 1024;
  if (av_frame_get_buffer(m.vf, 0) < 0 || av_frame_get_buffer(m.af, 0) < 0) {
    fault_ = "out of memory";
    return false;
  }

  if ((e = avio_open(&m.fmt->pb, m.temp.c_str(), AVIO_FLAG_WRITE)) < 0) {
    fault_ = "cannot write " + m.temp + ": " + averr(e);
    m.temp.clear(); // nothing was made, nothing to remove
    return false;
  }
  // Noted before the header is written, so that a failure there still gets the file closed.
  m.opened_file = true;
  if ((e = avformat_write_header(m.fmt, nullptr)) < 0) {
    fault_ = "cannot write " + m.temp + ": " + averr(e);
    return false;
  }
  return true;
}

bool videoencoder::frame(const std::uint8_t* pixels, const std::uint8_t* rgb) {
  state& m = *p_;
  std::uint32_t pal[256];
  // Packs each colour as alpha, red, green, blue in one native 32-bit word: 255, 128, 0 becomes
  // 0xffff8000. rgb must hold 256 triples of full 8-bit values.
  for (int i = 0; i < 256; ++i)
    pal[i] = 0xff000000u | (std::uint32_t)rgb[3 * i] << 16 | (std::uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  // For a palette format the scaler expects the indices in the first plane and the palette in the
  // second.
  const std::uint8_t* src[4] = {pixels, reinterpret_cast<const std::uint8_t*>(pal), nullptr, nullptr};
  const int stride[4] = {SCREENW, 0, 0, 0};
  int e = av_frame_make_writable(m.vf);
  if (e >= 0) {
    sws_scale(m.sws, src, stride, 0, SCREENH, m.vf->data, m.vf->linesize);
    m.vf->pts = frames_;
    e = m.drain(m.vc, m.vs, m.vf);
  }
  if (e < 0) {
    fault_ = "cannot encode a picture: " + averr(e);
    return false;
  }
  // Counted up after success alone; at 30 per second, picture 45 is shown at 1.5 s.
  ++frames_;
  return true;
}

bool videoencoder::sound(const std::int16_t* samples, int count) {
  state& m = *p_;
  if (count <= 0)
    return true;
  // An upper bound in samples, including what the resampler held back, with a few to spare; the
  // buffer needs it in bytes.
  int room = swr_get_out_samples(m.swr, count) + 16;
  std::vector<std::uint8_t> out((std::size_t)room * m.bps);
  std::uint8_t* o[1] = {out.data()};
  const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
  // A result of 0 is no failure: the resampler has kept the input for later. A negative one falls
  // through to the error below.
  int got = swr_convert(m.swr, o, room, in, count);
  int e = got;
  if (got > 0) {
    m.pending.insert(m.pending.end(), out.begin(), out.begin() + (long)got * m.bps);
    e = m.audioframes(false);
  }
  if (e < 0) {
    fault_ = "cannot encode the sound: " + averr(e);
    return false;
  }
  return true;
}

bool videoencoder::finish() {
  state& m = *p_;
  // What the resampler still holds, then the encoders' own delay.
  std::vector<std::uint8_t> rest((std::size_t)4096 * m.bps);
  std::uint8_t* o[1] = {rest.data()};
  // Null input asks for the samples still held inside; they must join pending before the last,
  // padded frame is made.
  int got = swr_convert(m.swr, o, 4096, nullptr, 0);
  if (got > 0)
    m.pending.insert(m.pending.end(), rest.begin(), rest.begin() + (long)got * m.bps);
  int e = m.audioframes(true);
  if (e >= 0)
    e = m.drain(m.vc, m.vs, nullptr);
  if (e >= 0)
    e = m.drain(m.ac, m.as, nullptr);
  // The trailer closes the stream tables, so both encoders must be drained by then.
  if (e >= 0)
    e = av_write_trailer(m.fmt);
  // The file is closed even after an earlier error, which is then the one reported. Otherwise the
  // result of closing counts, since buffered data may fail to be written just here.
  int c = avio_closep(&m.fmt->pb);
  m.opened_file = false;
  if (e >= 0)
    e = c;
  if (e < 0) {
    fault_ = "cannot write " + m.path + ": " + averr(e);
    return false;
  }
  std::error_code ec;
  // Renamed after closing, when the data is complete. If this fails, temp keeps its name and the
  // destructor removes the file.
  fs::rename(m.temp, m.path, ec);
  if (ec) {
    fault_ = "cannot write " + m.path + ": " + ec.message();
    return false;
  }
  m.temp.clear();
  return true;
}
