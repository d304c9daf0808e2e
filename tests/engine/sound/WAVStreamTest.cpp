/*
 * Tests the WAV reader on files written by the audio tools and on RIFF files put together by hand.
 * Append writes a chunk whose declared size is independent of its body, so the tests can make
 * headers disagree with their contents. The tests check the fields read back, seeking and reading
 * up to the end, skipping chunks by their declared and padded sizes, the exact messages for
 * rejected files, and the rounding of sample and millisecond conversions.
 */
#include "engine/sound/WAVStream.h"
#include "tests/engine/sound/AudioTestSupport.h"
#include "tests/support/Tone.h"
#include "tools/AudioWriters.h"

#include <gtest/gtest.h>

using namespace Audio;
using namespace TestSupport;

namespace {

// A chunk is its four-character id, a little-endian 32-bit size, then the body as given, even when
// the size does not match it.
void Append(Bytes& bytes, const char* id, uint32_t size, const Bytes& body) {
    bytes.insert(bytes.end(), id, id + 4);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(size >> (8 * i)));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

// A 16-byte format body plus extra bytes filled with 0xEE. For 2 channels at 16 bits, frameBytes
// is 4, and at 44100 Hz the byte rate is 176400.
Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0) {
    Bytes body(16 + extra, 0xEE);
    const auto frameBytes = static_cast<uint16_t>(channels * bits / 8);
    Put<uint16_t>(body, 0, tag);
    Put<uint16_t>(body, 2, channels);
    Put<uint32_t>(body, 4, rate);
    Put<uint32_t>(body, 8, rate * frameBytes);
    Put<uint16_t>(body, 12, frameBytes);
    Put<uint16_t>(body, 14, bits);
    return body;
}

// A RIFF file of the given chunks; riffSize 0 means the true size.
Bytes Riff(const Bytes& chunks, uint32_t riffSize = 0) {
    Bytes bytes;
    // The RIFF size counts the WAVE id as well: 4 bytes plus all chunks.
    Bytes body{'W', 'A', 'V', 'E'};
    body.insert(body.end(), chunks.begin(), chunks.end());
    Append(bytes, "RIFF", riffSize ? riffSize : static_cast<uint32_t>(body.size()), body);
    return bytes;
}

} // namespace

TEST(WAVStream, WrittenFilesHaveTheStandardHeaderAndReadBack) {
    const auto tone = MakeTone(1000, 2);
    const Bytes file = Tools::EncodeWAV(tone.data(), 1000, {44100, 16, 2, 4});
    // 1000 stereo 16-bit frames make 4000 data bytes behind a 44-byte header.
    ASSERT_EQ(file.size(), 44u + 4000);
    uint32_t riffSize = 0, dataSize = 0;
    std::memcpy(&riffSize, file.data() + 4, 4);
    std::memcpy(&dataSize, file.data() + 40, 4);
    // The RIFF size is the file size minus 8, that is 4044 - 8 = 4036; the data size sits at byte
    // 40.
    EXPECT_EQ(riffSize, 4036u);
    EXPECT_EQ(dataSize, 4000u);

    auto wav = OpenStream<TWAVStream>(file);
    EXPECT_EQ(wav->SampleRate(), 44100u);
    EXPECT_EQ(wav->FrameBytes(), 4u);
    EXPECT_EQ(wav->Length(), 1000u);
    EXPECT_EQ(wav->StreamSize(), 4044);
    EXPECT_EQ(ReadToEnd(*wav), tone);
    wav->Seek(250);
    EXPECT_EQ(ReadSamples(*wav, 10), Slice(tone, 2, 250, 10));
    wav->Seek(990);
    // Ten stereo frames come back as 20 samples, ending exactly at frame 1000.
    EXPECT_EQ(ReadSamples(*wav, 10).size(), 20u); // exactly to the end
    // Reading at the end, or seeking past the 1000 frames, raises the same error.
    EXPECT_EQ(ErrorOf([&] { ReadSamples(*wav, 1); }), "Reading past end of stream.");
    EXPECT_EQ(ErrorOf([&] { wav->Seek(1001); }), "Reading past end of stream.");
}

TEST(WAVStream, ChunksAreSkippedByTheirRealSizes) {
    Bytes chunks;
    // The declared size of 20 covers 4 extra bytes, which must be skipped to reach the next chunk.
    Append(chunks, "fmt ", 20, FmtBody(1, 1, 22050, 8, 4)); // a format chunk with extra bytes
    // An odd size of 3 is followed by one pad byte, so the data chunk starts at an even offset.
    Append(chunks, "LIST", 3, {'a', 'b', 'c', 0});          // odd size, padded
    // Five mono 8-bit bytes give a length of five frames.
    Append(chunks, "data", 5, {1, 2, 3, 4, 5});
    auto wav = OpenStream<TWAVStream>(Riff(chunks));
    EXPECT_EQ(wav->SampleRate(), 22050u);
    EXPECT_EQ(wav->Channels(), 1u);
    EXPECT_EQ(wav->BitsPerSample(), 8u);
    EXPECT_EQ(wav->FrameBytes(), 1u);
    EXPECT_EQ(wav->Length(), 5u);
    uint8_t bytes[5];
    wav->Read(bytes, 5);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 5);
}

TEST(WAVStream, BadFilesAreRefused) {
    auto file = [](const Bytes& fmt, uint32_t fmtSize, uint32_t dataSize, size_t dataBytes) {
        Bytes chunks;
        Append(chunks, "fmt ", fmtSize, fmt);
        Append(chunks, "data", dataSize, Bytes(dataBytes, 0));
        return Riff(chunks);
    };
    // 8 data bytes are two stereo 16-bit frames; every bad case below differs from this file in
    // one place.
    const Bytes good = file(FmtBody(1, 2, 44100, 16), 16, 8, 8);
    Bytes bigRiff = good;
    // A RIFF size of 1000 claims more bytes than the file holds.
    Put<uint32_t>(bigRiff, 4, 1000);
    Bytes notWave = good;
    // Byte 8 is the first letter of the WAVE id.
    notWave[8] = 'X';
    Bytes listFirst;
    Append(listFirst, "LIST", 0, {});
    Append(listFirst, "fmt ", 16, FmtBody(1, 2, 44100, 16));
    Bytes oddChunkAtEnd;
    Append(oddChunkAtEnd, "fmt ", 16, FmtBody(1, 2, 44100, 16));
    // A chunk that claims almost 2^31 bytes and has none.
    Append(oddChunkAtEnd, "junk", 0x7FFFFFF0, {});

    const struct {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"compressed", file(FmtBody(2, 2, 44100, 4), 16, 8, 8),
         "Compressed WAV files are not supported."},
        {"empty", {}, "Invalid WAV file."},
        {"truncated", Bytes(good.begin(), good.begin() + 20), "Invalid WAV file."},
        {"RIFF size beyond the file", bigRiff, "Invalid WAV file."},
        {"not WAVE", notWave, "Invalid WAV file."},
        {"format chunk not first", Riff(listFirst), "Invalid WAV file."},
        {"format chunk too short", file(Bytes(14, 0), 14, 8, 8), "Invalid WAV file."},
        {"format chunk beyond the file", file(FmtBody(1, 2, 44100, 16), 4000, 8, 8),
         "Invalid WAV file."},
        {"chunk beyond the file", Riff(oddChunkAtEnd), "Invalid WAV file."},
        {"no data chunk", Riff(Bytes(good.begin() + 12, good.begin() + 36)), "Invalid WAV file."},
        {"data beyond the file", file(FmtBody(1, 2, 44100, 16), 16, 9, 8), "Invalid WAV file."},
        {"96001 Hz", file(FmtBody(1, 2, 96001, 16), 16, 8, 8), "Invalid WAV file."},
        {"0 Hz", file(FmtBody(1, 2, 0, 16), 16, 8, 8), "Invalid WAV file."},
        {"24 bits", file(FmtBody(1, 2, 44100, 24), 16, 12, 12), "Invalid WAV file."},
        {"3 channels", file(FmtBody(1, 3, 44100, 16), 16, 12, 12), "Invalid WAV file."},
    };
    // Only the compressed format tag gets a message of its own; every other fault, including "no
    // data chunk" (only the 24-byte format chunk kept), gives the general message.
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { OpenStream<TWAVStream>(c.bytes); }), c.message) << c.what;
    EXPECT_NO_THROW(OpenStream<TWAVStream>(good));
}

TEST(AudioStream, SampleCountsAndMillisecondsConvertRoundedToNearest) {
    struct Case {
        int Samples, Rate, Milliseconds;
    };
    // Rounded to the nearest millisecond: 1 sample at 44100 Hz is about 0.023 ms and gives 0,
    // while 23 samples are about 0.52 ms and give 1.
    const Case cases[] = {
        {44100, 44100, 1000}, {22050, 44100, 500}, {1, 44100, 0}, {23, 44100, 1}, {0, 8000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SamplesToMilliseconds(c.Samples, c.Rate), c.Milliseconds) << c.Samples;
    EXPECT_EQ(MillisecondsToSamples(1000, 22050), 22050);
    // 4410 samples are exactly 100 ms, so the conversion back gives 4410 again.
    EXPECT_EQ(MillisecondsToSamples(SamplesToMilliseconds(4410, 44100), 44100), 4410);
    EXPECT_EQ(SamplesToMilliseconds(100, 0), -1) << "no rate gives the division's failure value";
}
