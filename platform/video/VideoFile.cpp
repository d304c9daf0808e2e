/*
 * Decodes one video file, from disk or from memory, with FFmpeg's libraries, keeping one decoded
 * frame on show and the next one waiting. Start opens the container, picks the best picture stream
 * and, if its decoder opens, a sound stream; every other stream is discarded. AdvanceTo pulls
 * pictures through DecodeNextFrame, which calls ReadPacket only when the picture decoder asks for
 * input. Sound packets met along the way are decoded, resampled to the TVideoSound format in
 * DecodeSound and queued at once. DrawFrame scales the current picture into a locked DirectDraw
 * surface. All decoding state lives in TState behind F: the public methods check F, the private
 * helpers assume it is set.
 */
#include "platform/video/VideoFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Win32 {

namespace {

// The containers a video of ours may come in; probing stops at these, so a file never
// makes the demuxer open playlists or other files.
constexpr const char* AllowedContainers =
    "avi,matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,mpeg,mpegts,mpegvideo,m1v,m4v,ogg";
// Size of the read buffer handed to avio_alloc_context for input from memory.
constexpr int IOBufferSize = 32768;
// Frame length used when the stream gives no usable frame rate.
constexpr uint32_t DefaultFrameMs = 40;

// A read cursor over the caller's bytes. Only the pointer is kept, so the bytes must outlive the
// open file.
struct TMemorySource {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Position = 0;
};

int ReadMemory(void* opaque, uint8_t* buffer, int size) {
    auto& source = *static_cast<TMemorySource*>(opaque);
    // A negative size counts as 0, and at most the bytes left are copied: 10 left and a request
    // for 32,768 gives 10. At the end the result is AVERROR_EOF, not 0.
    const size_t count = std::min(size_t(std::max(size, 0)), source.Size - source.Position);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(buffer, source.Data + source.Position, count);
    source.Position += count;
    return int(count);
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
    auto& source = *static_cast<TMemorySource*>(opaque);
    // AVSEEK_SIZE asks only for the total size; the position does not move.
    if (whence == AVSEEK_SIZE)
        return int64_t(source.Size);
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = int64_t(source.Position);
        break;
    case SEEK_END:
        base = int64_t(source.Size);
        break;
    default:
        return -1;
    }
    // Targets before 0 or past the end are refused; exactly the end is allowed. With Size 100,
    // SEEK_CUR from 90 with offset 10 gives 100, while offset 11 gives -1.
    if (offset < -base || offset > int64_t(source.Size) - base)
        return -1;
    source.Position = size_t(base + offset);
    return int64_t(source.Position);
}

// The static local sets the log level once per process, however many files are opened.
void QuietLibraries() {
    // Damaged files are ordinary here; their complaints would fill the terminal.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

AVCodecContext* OpenDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    // One thread: frames come out in order at once, and the same bytes give the same
    // pictures on every machine.
    context->thread_count = 1;
    // The decoder then refuses pictures larger than MaxSide squared pixels.
    context->max_pixels = int64_t(TVideoFile::MaxSide) * TVideoFile::MaxSide;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// Chooses the scaler's output from the surface layout: 16-bit with green mask 0x07E0 is 5-6-5, any
// other 16-bit is 5-5-5. Other depths make DrawFrame return DDERR_INVALIDPIXELFORMAT.
AVPixelFormat SurfaceFormat(const DDPIXELFORMAT& format) {
    if (format.dwRGBBitCount == 16)
        return format.dwGBitMask == 0x07E0 ? AV_PIX_FMT_RGB565 : AV_PIX_FMT_RGB555;
    if (format.dwRGBBitCount == 32)
        return AV_PIX_FMT_0RGB32;
    return AV_PIX_FMT_NONE;
}

} // namespace

struct TVideoFile::TState {
    // The FFmpeg free functions accept null, so a TState only partly built by Start frees cleanly.
    // The IO buffer is freed separately because the custom-IO flag leaves pb to us.
    ~TState() {
        sws_freeContext(Scaler);
        swr_free(&Resampler);
        av_frame_free(&Current);
        av_frame_free(&Waiting);
        av_frame_free(&SoundFrame);
        av_packet_free(&Packet);
        avcodec_free_context(&Picture);
        avcodec_free_context(&Sound);
        avformat_close_input(&Format);
        if (IO) {
            av_freep(&IO->buffer);
            avio_context_free(&IO);
        }
    }

    TMemorySource Memory;
    AVIOContext* IO = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* Picture = nullptr;
    AVCodecContext* Sound = nullptr;
    int PictureStream = -1;
    int SoundStream = -1;
    AVPacket* Packet = nullptr;
    AVFrame* Current = nullptr;
    AVFrame* Waiting = nullptr;
    AVFrame* SoundFrame = nullptr;
    // Whether Current and Waiting hold a decoded frame; both frames stay allocated either way.
    bool HasCurrent = false;
    bool HasWaiting = false;
    bool InputEnded = false; // no packet left; the decoders are being drained
    bool PictureDrained = false;
    uint32_t CurrentMs = 0;
    uint32_t WaitingMs = 0;
    uint32_t FrameMs = DefaultFrameMs;
    // Timestamp of the first timed picture, subtracted so that the video starts at 0 ms.
    int64_t FirstTimestamp = AV_NOPTS_VALUE;
    // Time of the latest decoded picture; FrameTime never returns less.
    uint32_t LastMs = 0;
    SwsContext* Scaler = nullptr;
    SwrContext* Resampler = nullptr;
    // The input the Resampler was built for; a sound frame that differs in any of these rebuilds
    // it.
    AVChannelLayout ResamplerLayout{};
    int ResamplerRate = 0;
    int ResamplerFormat = -1;
    std::vector<int16_t> SoundOut;
};

TVideoFile::TVideoFile() = default;

TVideoFile::~TVideoFile() {
    Close();
}

// Resetting F frees everything through ~TState.
void TVideoFile::Close() {
    F.reset();
    FFramesShown = 0;
}

bool TVideoFile::IsOpen() const {
    return F != nullptr;
}

HRESULT TVideoFile::Open(const char* fileName) {
    Close();
    // Opened only to check that it can be read, so a missing file gives VFW_E_NOT_FOUND rather
    // than a container error.
    std::FILE* probe = fileName ? std::fopen(fileName, "rb") : nullptr;
    if (!probe)
        return VFW_E_NOT_FOUND;
    std::fclose(probe);
    F = std::make_unique<TState>();
    return Start(fileName);
}

HRESULT TVideoFile::OpenMemory(const uint8_t* data, size_t size) {
    Close();
    F = std::make_unique<TState>();
    // A null pointer gets size 0, so ReadMemory never reads through it.
    F->Memory = {data, data ? size : 0, 0};
    auto* buffer = static_cast<uint8_t*>(av_malloc(IOBufferSize));
    if (buffer)
        F->IO = avio_alloc_context(buffer, IOBufferSize, 0, &F->Memory, ReadMemory, nullptr,
                                   SeekMemory);
    // The buffer is freed here only if no context took it; once it has, ~TState frees it through
    // IO->buffer.
    if (!F->IO) {
        av_free(buffer);
        Close();
        return E_OUTOFMEMORY;
    }
    return Start(nullptr);
}

HRESULT TVideoFile::Start(const char* fileName) {
    QuietLibraries();
    TState& s = *F;
    s.Format = avformat_alloc_context();
    s.Packet = av_packet_alloc();
    s.Current = av_frame_alloc();
    s.Waiting = av_frame_alloc();
    s.SoundFrame = av_frame_alloc();
    if (!s.Format || !s.Packet || !s.Current || !s.Waiting || !s.SoundFrame) {
        Close();
        return E_OUTOFMEMORY;
    }
    // Set before avformat_open_input applies them: only these containers, and only local files by
    // name.
    s.Format->format_whitelist = av_strdup(AllowedContainers);
    s.Format->protocol_whitelist = av_strdup("file");
    // Memory input: the custom-IO flag makes avformat_close_input leave pb alone, for ~TState to
    // free.
    if (s.IO) {
        s.Format->pb = s.IO;
        s.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // A failed open frees the context.
    if (avformat_open_input(&s.Format, fileName ? fileName : "", nullptr, nullptr) < 0) {
        // Nulled so that ~TState does not free the context a second time.
        s.Format = nullptr;
        Close();
        return VFW_E_UNKNOWN_FILE_TYPE;
    }
    if (avformat_find_stream_info(s.Format, nullptr) < 0) {
        Close();
        return VFW_E_UNKNOWN_FILE_TYPE;
    }
    s.PictureStream = av_find_best_stream(s.Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s.PictureStream < 0) {
        Close();
        return VFW_E_CANNOT_RENDER;
    }
    const AVStream* picture = s.Format->streams[s.PictureStream];
    const AVCodecParameters* parameters = picture->codecpar;
    // Missing or oversized dimensions are refused before any decoder is made.
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > MaxSide ||
        parameters->height > MaxSide) {
        Close();
        return VFW_E_INVALID_FILE_FORMAT;
    }
    s.Picture = OpenDecoder(picture);
    if (!s.Picture) {
        Close();
        return VFW_E_CANNOT_RENDER;
    }
    // avg_frame_rate is preferred. 25/1 gives av_rescale(1000, 1, 25) = 40 ms, and 30000/1001
    // gives 33.37, rounded to 33. The result is kept within 1 to 1,000.
    const AVRational rate =
        picture->avg_frame_rate.num > 0 ? picture->avg_frame_rate : picture->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) {
        const int64_t ms = av_rescale(1000, rate.den, rate.num);
        s.FrameMs = uint32_t(std::clamp<int64_t>(ms, 1, 1000));
    }
    // A sound track that cannot be decoded leaves the picture silent.
    s.SoundStream =
        av_find_best_stream(s.Format, AVMEDIA_TYPE_AUDIO, -1, s.PictureStream, nullptr, 0);
    if (s.SoundStream >= 0) {
        s.Sound = OpenDecoder(s.Format->streams[s.SoundStream]);
        if (!s.Sound)
            s.SoundStream = -1;
    }
    // Discarded streams are skipped by the demuxer, so av_read_frame returns only the two streams
    // used.
    for (unsigned i = 0; i < s.Format->nb_streams; ++i)
        if (int(i) != s.PictureStream && int(i) != s.SoundStream)
            s.Format->streams[i]->discard = AVDISCARD_ALL;
    return S_OK;
}

HRESULT TVideoFile::GetNativeVideoProps(int32_t& width, int32_t& height) const {
    if (!F)
        return E_FAIL;
    const AVCodecParameters* parameters = F->Format->streams[F->PictureStream]->codecpar;
    width = parameters->width;
    height = parameters->height;
    return S_OK;
}

// Example: time base 1/90000, first timestamp 180000 and this one 183600 give 3,600 ticks, which
// is 40 ms.
uint32_t TVideoFile::FrameTime(int64_t timestamp) {
    TState& s = *F;
    // Frames without a time follow the one before; the first frame is time 0, whatever
    // the container counts from.
    if (timestamp == AV_NOPTS_VALUE)
        return s.HasCurrent || s.HasWaiting ? s.LastMs + s.FrameMs : 0;
    if (s.FirstTimestamp == AV_NOPTS_VALUE)
        s.FirstTimestamp = timestamp;
    const AVRational base = s.Format->streams[s.PictureStream]->time_base;
    const int64_t ms = av_rescale_q(timestamp - s.FirstTimestamp, base, AVRational{1, 1000});
    // Never back in time, and never so far on that the clock would wrap.
    return uint32_t(std::clamp<int64_t>(ms, s.LastMs, 0x3FFFFFFF));
}

// Returns true only after sending one picture packet, taking any sound packets on the way; false
// once input has ended.
bool TVideoFile::ReadPacket() {
    TState& s = *F;
    if (s.InputEnded)
        return false;
    for (;;) {
        if (av_read_frame(s.Format, s.Packet) < 0) {
            // The end, or damage the container cannot read past: drain both decoders.
            s.InputEnded = true;
            // A null packet starts draining, and DecodeNextFrame then takes out what the decoder
            // still holds.
            avcodec_send_packet(s.Picture, nullptr);
            if (s.Sound) {
                avcodec_send_packet(s.Sound, nullptr);
                DecodeSound();
            }
            return false;
        }
        if (s.Packet->stream_index == s.PictureStream) {
            // A packet the decoder refuses is passed over.
            avcodec_send_packet(s.Picture, s.Packet);
            av_packet_unref(s.Packet);
            // One picture packet per call, so DecodeNextFrame tries to receive again after each.
            return true;
        }
        if (s.Packet->stream_index == s.SoundStream) {
            // A refused sound packet is dropped. Frames are taken out right after each accepted
            // packet, so sound is queued as soon as it is read.
            if (avcodec_send_packet(s.Sound, s.Packet) >= 0)
                DecodeSound();
        }
        av_packet_unref(s.Packet);
    }
}

void TVideoFile::DecodeSound() {
    TState& s = *F;
    while (avcodec_receive_frame(s.Sound, s.SoundFrame) >= 0) {
        AVFrame* frame = s.SoundFrame;
        // With no sound output, or an empty frame, frames are still received and dropped, so the
        // decoder keeps taking packets.
        if (!FSound || frame->nb_samples <= 0 || frame->sample_rate <= 0) {
            av_frame_unref(frame);
            continue;
        }
        // Built lazily and rebuilt on any change of rate, sample format or channel layout. If it
        // cannot be built, the frame is dropped and the next frame tries again.
        if (!s.Resampler || s.ResamplerRate != frame->sample_rate ||
            s.ResamplerFormat != frame->format ||
            av_channel_layout_compare(&s.ResamplerLayout, &frame->ch_layout) != 0) {
            swr_free(&s.Resampler);
            // The old layout is released before the new one is copied in below.
            av_channel_layout_uninit(&s.ResamplerLayout);
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&s.Resampler, &stereo, AV_SAMPLE_FMT_S16, TVideoSound::Rate,
                                    &frame->ch_layout, AVSampleFormat(frame->format),
                                    frame->sample_rate, 0, nullptr) < 0 ||
                swr_init(s.Resampler) < 0) {
                swr_free(&s.Resampler);
                av_frame_unref(frame);
                continue;
            }
            av_channel_layout_copy(&s.ResamplerLayout, &frame->ch_layout);
            s.ResamplerRate = frame->sample_rate;
            s.ResamplerFormat = frame->format;
        }
        // An upper bound on the output, samples the resampler holds back included; SoundOut counts
        // int16 values, so it is room times the channel count.
        const int room = swr_get_out_samples(s.Resampler, frame->nb_samples);
        if (room > 0) {
            s.SoundOut.resize(size_t(room) * TVideoSound::Channels);
            auto* out = reinterpret_cast<uint8_t*>(s.SoundOut.data());
            const int made =
                swr_convert(s.Resampler, &out, room,
                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            if (made > 0)
                FSound->Queue(s.SoundOut.data(), size_t(made));
        }
        av_frame_unref(frame);
    }
}

// Returns true with a new frame in Waiting; false once the decoder is drained, and PictureDrained
// then stays set.
bool TVideoFile::DecodeNextFrame() {
    TState& s = *F;
    // Whether the end of input had already been sent to the decoder. If not, one more receive is
    // tried after ReadPacket sends it.
    bool flushed = s.InputEnded;
    while (!s.PictureDrained) {
        const int result = avcodec_receive_frame(s.Picture, s.Waiting);
        if (result >= 0) {
            s.WaitingMs = FrameTime(s.Waiting->best_effort_timestamp);
            s.LastMs = s.WaitingMs;
            s.HasWaiting = true;
            return true;
        }
        if (result == AVERROR(EAGAIN) && ReadPacket())
            continue;
        if (result == AVERROR(EAGAIN) && !flushed) {
            // ReadPacket has just sent the decoder the end: what it holds comes next.
            flushed = true;
            continue;
        }
        // The end, or a decoder that cannot go on.
        s.PictureDrained = true;
    }
    return false;
}

bool TVideoFile::AdvanceTo(uint32_t milliseconds) {
    if (!F)
        return false;
    TState& s = *F;
    if (!s.HasWaiting)
        DecodeNextFrame();
    bool changed = false;
    // Every frame whose time has come is swapped in, so a late clock skips frames; the first frame
    // is shown at once, whatever its time. With Waiting at 80 ms and a call for 130, frames at 80
    // and 120 are shown and 160 waits.
    while (s.HasWaiting && (!s.HasCurrent || s.WaitingMs <= milliseconds)) {
        // The frame pointers are swapped, not copied; the previous picture, now in Waiting, is
        // released.
        std::swap(s.Current, s.Waiting);
        av_frame_unref(s.Waiting);
        s.CurrentMs = s.WaitingMs;
        s.HasCurrent = true;
        s.HasWaiting = false;
        changed = true;
        // Frames skipped by a late clock are counted too.
        ++FFramesShown;
        DecodeNextFrame();
    }
    return changed;
}

bool TVideoFile::Ended(uint32_t milliseconds) const {
    if (!F)
        return true;
    const TState& s = *F;
    if (s.HasWaiting || !s.PictureDrained)
        return false;
    // The last frame is held for one frame length: shown at 1,000 ms with FrameMs 40, the video
    // ends at 1,040.
    return !s.HasCurrent || milliseconds >= s.CurrentMs + s.FrameMs;
}

bool TVideoFile::HasFrame() const {
    return F && F->HasCurrent;
}

HRESULT TVideoFile::DrawFrame(IDirectDrawSurface7& surface, const RECT& rect) {
    if (!F || !F->HasCurrent)
        return S_FALSE;
    TState& s = *F;
    const AVFrame* frame = s.Current;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || frame->width <= 0 || frame->height <= 0)
        return DDERR_INVALIDRECT;
    DDSURFACEDESC2 desc;
    if (surface.GetSurfaceDesc(&desc) != DD_OK)
        return DDERR_GENERIC;
    // The rectangle must lie inside the surface.
    if (rect.left < 0 || rect.top < 0 || rect.right > int(desc.dwWidth) ||
        rect.bottom > int(desc.dwHeight))
        return DDERR_INVALIDRECT;
    const AVPixelFormat target = SurfaceFormat(desc.ddpfPixelFormat);
    if (target == AV_PIX_FMT_NONE)
        return DDERR_INVALIDPIXELFORMAT;
    // Same size: no filtering worth its time.
    const int flags = width == frame->width && height == frame->height ? SWS_POINT : SWS_BILINEAR;
    // The cached context is reused while sizes, formats and flags stay the same, and rebuilt when
    // they change.
    s.Scaler =
        sws_getCachedContext(s.Scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                             width, height, target, flags, nullptr, nullptr, nullptr);
    if (!s.Scaler)
        return DDERR_GENERIC;
    // Lock fills desc again, now with the pitch and the pixel pointer used below.
    const HRESULT locked = surface.Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (locked != DD_OK)
        return locked;
    const int bytes = int(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    // Packed RGB needs only the first plane, starting at the rectangle's top-left corner. With
    // pitch 1,280, 16-bit pixels, left 10 and top 2, that is 2 × 1,280 + 10 × 2 = 2,580 bytes in.
    uint8_t* const planes[4] = {static_cast<uint8_t*>(desc.lpSurface) +
                                    ptrdiff_t(rect.top) * desc.lPitch + rect.left * bytes,
                                nullptr, nullptr, nullptr};
    const int strides[4] = {int(desc.lPitch), 0, 0, 0};
    sws_scale(s.Scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    surface.Unlock(nullptr);
    return DD_OK;
}

} // namespace Win32
