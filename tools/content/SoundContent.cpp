#include "tools/content/SoundContent.h"

#include "engine/sound/AudioList.h"
#include "tools/AudioWriters.h"
#include "tools/content/SoundDesigns.h"

#include <filesystem>
#include <future>

namespace Content {

namespace {

// Effects are short and many: 16-bit PCM in AX files plays at once with no
// decoding; the weather loops as well, where IMA ADPCM would click at the seam.
Tools::TBytes EffectFile(const TSignal& signal) {
    const std::vector<int16_t> pcm = ToPCM16(signal);
    return Tools::EncodeAX(pcm.data(), static_cast<uint32_t>(signal.Size()),
                           {signal.Rate(), 16, 1, 2}, Audio::omWritePCM);
}

void AddEffects(Tools::TAudioListWriter& writer, const std::vector<TSound>& sounds) {
    for (const TSound& sound : sounds)
        writer.Add(sound.ID, Audio::alAX, EffectFile(sound.Signal));
}

void Save(const std::string& folder, const char* name, const Tools::TAudioListWriter& writer) {
    Tools::SaveLooseFile((std::filesystem::path(folder) / name).string(), writer.Build());
}

Tools::TBytes MusicFile(const TStereoSound& piece) {
    const std::vector<int16_t> pcm = ToPCM16(piece.Left, piece.Right);
    Tools::TMP3Options options;
    options.SampleRate = MusicRate;
    options.Channels = 2;
    return Tools::EncodeMP3(pcm.data(), static_cast<uint32_t>(pcm.size() / 2), options);
}

} // namespace

void WriteSounds(const std::string& soundsFolder) {
    // The music takes longest: every piece is made on a thread of its own while the
    // effects are made here; the library takes them in the pieces' order.
    std::vector<std::future<std::pair<uint32_t, Tools::TBytes>>> pieces;
    for (TStereoSound (*const render)() : MusicPieces())
        pieces.push_back(std::async(std::launch::async, [render] {
            const TStereoSound piece = render();
            return std::pair{piece.ID, MusicFile(piece)};
        }));

    Tools::TAudioListWriter effects;
    AddEffects(effects, InterfaceSounds());
    AddEffects(effects, WeatherSounds());
    AddEffects(effects, CreatureSounds());
    AddEffects(effects, SpellSounds());
    Save(soundsFolder, "effects.audl", effects);

    Tools::TAudioListWriter music;
    for (auto& piece : pieces) {
        auto [id, bytes] = piece.get();
        music.Add(id, Audio::alMP3, std::move(bytes));
    }
    Save(soundsFolder, "music.audl", music);

    Tools::TAudioListWriter speech;
    AddEffects(speech, SpeechSounds());
    Save(soundsFolder, "speech.audl", speech);
}

} // namespace Content
