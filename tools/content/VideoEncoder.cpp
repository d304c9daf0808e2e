/*
 * Encodes a TVideoSource into an MPEG program stream. It opens an MPEG-1 picture encoder and, when
 * there is sound, an MP2 encoder, each with its own stream, then creates the file and writes the
 * header. For each frame it converts the BGRA pixels to YUV420P, encodes the sound up to that
 * frame's end time, then encodes the picture. Finally it drains both encoders and writes the
 * trailer. TEncoder owns every libav object, so a Fail thrown at any step releases whatever was
 * made so far.
 */
#include "tools/content/VideoEncoder.h"

#include "platform/classlib/Exception.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace Content {

namespace {

// Together with the QSCALE flag, global_quality fixes the quantiser at 4 instead of targeting a
// bit rate.
constexpr int PictureQuality = 4; // quantiser scale: small files, clean pictures
// At 25 fps, this places a key frame every 0.48 s.
constexpr int KeyFrameInterval = 12;
constexpr int64_t SoundBitRate = 192000;

struct TEncoder {
    ~TEncoder() {
        sws_freeContext(Converter);
        av_frame_free(&Picture);
        av_frame_free(&SoundFrame);
        av_packet_free(&Packet);
        avcodec_free_context(&PictureCodec);
        avcodec_free_context(&SoundCodec);
        // pb exists only once avio_open has succeeded, and it must be closed before the context is
        // freed.
        if (Output) {
            if (Output->pb)
                avio_closep(&Output->pb);
            avformat_free_context(Output);
        }
    }
    AVFormatContext* Output = nullptr;
    AVCodecContext* PictureCodec = nullptr;
    AVCodecContext* SoundCodec = nullptr;
    AVStream* PictureStream = nullptr;
    AVStream* SoundStream = nullptr;
    AVFrame* Picture = nullptr;
    AVFrame* SoundFrame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Converter = nullptr;
};

[[noreturn]] void Fail(const std::string& fileName, const char* what) {
    throw ClassLib::Exception(ClassLib::Format("Cannot write the video '%s': %s.", fileName, what));
}

void Check(int result, const std::string& fileName, const char* what) {
    if (result < 0)
        Fail(fileName, what);
}

// Sends frame (null: the end) and writes every packet the codec has ready.
void Encode(TEncoder& e, AVCodecContext* codec, AVStream* stream, AVFrame* frame,
            const std::string& fileName) {
    // A null frame puts the codec into draining mode; after that, receive ends with EOF.
    Check(avcodec_send_frame(codec, frame), fileName, "the encoder refused a frame");
    for (;;) {
        const int result = avcodec_receive_packet(codec, e.Packet);
        // EAGAIN means the encoder wants more input; EOF means it is fully drained.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        Check(result, fileName, "the encoder failed");
        // The codec stamps packets in its own time base. The muxer may change the stream's time
        // base when the header is written, so converting here keeps the times right.
        av_packet_rescale_ts(e.Packet, codec->time_base, stream->time_base);
        e.Packet->stream_index = stream->index;
        // The call takes the packet's reference and resets it, so e.Packet can be reused.
        Check(av_interleaved_write_frame(e.Output, e.Packet), fileName, "writing failed");
    }
}

AVCodecContext* OpenCodec(AVCodecID id, const std::string& fileName,
                          const std::function<void(AVCodecContext*)>& setUp) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        Fail(fileName, "no encoder");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        Fail(fileName, "out of memory");
    // One thread and bit-exact mode make repeated runs produce identical bytes.
    context->thread_count = 1;
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    setUp(context);
    // The caller never receives the context on failure, so it is freed here.
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        Fail(fileName, "the encoder cannot be opened");
    }
    return context;
}

} // namespace

void WriteVideo(const std::string& fileName, const TVideoSource& source) {
    av_log_set_level(AV_LOG_ERROR);
    TEncoder e;
    Check(avformat_alloc_output_context2(&e.Output, nullptr, "mpeg", fileName.c_str()), fileName,
          "no container");
    e.Output->flags |= AVFMT_FLAG_BITEXACT;
    const bool global = e.Output->oformat->flags & AVFMT_GLOBALHEADER;

    e.PictureCodec = OpenCodec(AV_CODEC_ID_MPEG1VIDEO, fileName, [&](AVCodecContext* c) {
        c->width = source.Width;
        c->height = source.Height;
        // With a time base of 1/25, a picture's pts is simply its frame index.
        c->time_base = AVRational{1, VideoFramesPerSecond};
        c->framerate = AVRational{VideoFramesPerSecond, 1};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = KeyFrameInterval;
        // Without B-frames, pictures leave the encoder in display order.
        c->max_b_frames = 0;
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * PictureQuality;
        if (global)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    });
    e.PictureStream = avformat_new_stream(e.Output, nullptr);
    if (!e.PictureStream)
        Fail(fileName, "out of memory");
    e.PictureStream->time_base = e.PictureCodec->time_base;
    Check(avcodec_parameters_from_context(e.PictureStream->codecpar, e.PictureCodec), fileName,
          "bad picture settings");

    // A silent source gets no audio stream at all.
    if (!source.Sound.empty()) {
        e.SoundCodec = OpenCodec(AV_CODEC_ID_MP2, fileName, [&](AVCodecContext* c) {
            c->sample_rate = VideoSoundRate;
            c->sample_fmt = AV_SAMPLE_FMT_S16;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            av_channel_layout_copy(&c->ch_layout, &stereo);
            c->bit_rate = SoundBitRate;
            // With a time base of 1/44100, the pts set below is the per-channel sample index.
            c->time_base = AVRational{1, VideoSoundRate};
            if (global)
                c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        });
        e.SoundStream = avformat_new_stream(e.Output, nullptr);
        if (!e.SoundStream)
            Fail(fileName, "out of memory");
        e.SoundStream->time_base = e.SoundCodec->time_base;
        Check(avcodec_parameters_from_context(e.SoundStream->codecpar, e.SoundCodec), fileName,
              "bad sound settings");
    }

    Check(avio_open(&e.Output->pb, fileName.c_str(), AVIO_FLAG_WRITE), fileName,
          "the file cannot be created");
    // A stream rate well above what the pictures need keeps the player's buffers filled.
    AVDictionary* options = nullptr;
    // The mux rate is in bits per second, so this is 20 Mbit/s.
    av_dict_set(&options, "muxrate", "20000000", 0);
    // The options are freed before the result is checked, so nothing leaks on failure.
    const int header = avformat_write_header(e.Output, &options);
    av_dict_free(&options);
    Check(header, fileName, "the header cannot be written");

    e.Packet = av_packet_alloc();
    e.Picture = av_frame_alloc();
    e.SoundFrame = av_frame_alloc();
    if (!e.Packet || !e.Picture || !e.SoundFrame)
        Fail(fileName, "out of memory");
    e.Picture->format = AV_PIX_FMT_YUV420P;
    e.Picture->width = source.Width;
    e.Picture->height = source.Height;
    Check(av_frame_get_buffer(e.Picture, 0), fileName, "out of memory");
    // 0xAARRGGBB values stored little-endian lie in memory as B, G, R, A, which is the BGRA input
    // this converter expects.
    e.Converter =
        sws_getContext(source.Width, source.Height, AV_PIX_FMT_BGRA, source.Width, source.Height,
                       AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr,
                       nullptr, nullptr);
    if (!e.Converter)
        Fail(fileName, "no colour converter");

    // The MP2 encoder fixes its frame size at open, 1152 samples per channel. The size is only
    // read when a sound codec exists.
    const int soundFrameSize = e.SoundCodec ? e.SoundCodec->frame_size : 0;
    // Interleaved stereo holds two int16 values per sample frame; 3 s gives 264600 values, or
    // 132300 frames.
    const size_t soundFrames = source.Sound.size() / 2;
    size_t soundDone = 0;
    const auto encodeSoundUntil = [&](size_t until) {
        while (e.SoundCodec && soundDone < std::min(until, soundFrames)) {
            av_frame_unref(e.SoundFrame);
            e.SoundFrame->format = AV_SAMPLE_FMT_S16;
            e.SoundFrame->sample_rate = VideoSoundRate;
            e.SoundFrame->nb_samples = soundFrameSize;
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            av_channel_layout_copy(&e.SoundFrame->ch_layout, &stereo);
            // A fresh buffer each time, because the encoder may still hold the previous one.
            Check(av_frame_get_buffer(e.SoundFrame, 0), fileName, "out of memory");
            // The last frame is padded with silence.
            const size_t count = std::min(size_t(soundFrameSize), soundFrames - soundDone);
            // Each stereo S16 sample frame is 4 bytes in the single interleaved plane. Zeroing the
            // whole buffer first pads a short final chunk.
            std::memset(e.SoundFrame->data[0], 0, size_t(soundFrameSize) * 4);
            std::memcpy(e.SoundFrame->data[0], source.Sound.data() + soundDone * 2, count * 4);
            e.SoundFrame->pts = int64_t(soundDone);
            Encode(e, e.SoundCodec, e.SoundStream, e.SoundFrame, fileName);
            // Chunks are whole frame sizes, so soundDone can overshoot. For 132300 samples there
            // are 115 chunks, and the last holds 972 samples plus 180 of silence.
            soundDone += size_t(soundFrameSize);
        }
    };

    for (int i = 0; i < source.FrameCount; ++i) {
        const Tools::TPicture picture = source.DrawFrame(i);
        if (picture.Width != source.Width || picture.Height != source.Height)
            Fail(fileName, "a frame of the wrong size");
        // Gives the picture a new buffer if the encoder still references the old one.
        Check(av_frame_make_writable(e.Picture), fileName, "out of memory");
        const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(picture.Pixels.data())};
        // The stride assumes rows are packed with no padding.
        const int strides[1] = {source.Width * 4};
        sws_scale(e.Converter, planes, strides, 0, source.Height, e.Picture->data,
                  e.Picture->linesize);
        e.Picture->pts = i;
        // The sound up to the end of this frame goes in beside it.
        encodeSoundUntil(size_t(i + 1) * VideoSoundRate / VideoFramesPerSecond);
        Encode(e, e.PictureCodec, e.PictureStream, e.Picture, fileName);
    }
    // Encodes any sound lasting past the last picture.
    encodeSoundUntil(soundFrames);
    Encode(e, e.PictureCodec, e.PictureStream, nullptr, fileName);
    if (e.SoundCodec)
        Encode(e, e.SoundCodec, e.SoundStream, nullptr, fileName);
    // The file itself is closed later by TEncoder's destructor.
    Check(av_write_trailer(e.Output), fileName, "the end cannot be written");
}

} // namespace Content
