// Writes the fuzz targets' seed corpora with the project's own writers.
//   vrn_fuzz_seeds <fuzz/corpus folder>
#include "engine/core/CryptoStream.h"
#include "engine/sound/AudioList.h"
#include "game/world/groups/Group.h"
#include "game/world/map/MapGeometry.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"
#include "platform/net/DirectPlayWire.h"
#include "tools/AIHandlerWorld.h"
#include "tools/ArchiveWriter.h"
#include "tools/AudioWriters.h"
#include "tools/FontBuilder.h"
#include "tools/LZRW1KHWriter.h"
#include "tools/SpriteWriter.h"
#include "tools/content/VideoEncoder.h"
#include "tools/levels/LevelBuilder.h"
#include "tools/levels/SeedLevel.h"

#include <cstring>

#include <array>
#include <cmath>
#include <cstdio>

namespace {

using ClassLib::AnsiString;
using Tools::TBytes;

// Builds an interleaved 16-bit sine tone of frames × channels samples; i / channels is the frame
// number, so all channels of one frame share a value. With channels 2, samples 0 and 1 are 0 and
// samples 2 and 3 are 12000·sin(0.05) ≈ 600; the 12000 peak stays inside the int16_t range.
std::vector<int16_t> Tone(uint32_t frames, uint32_t channels) {
    std::vector<int16_t> samples(size_t(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(12000 * std::sin(0.05 * double(i / channels)));
    return samples;
}

// Creates the folder chain first, so callers may name folders that do not exist yet; the file then
// goes to folder/name through WriteFileAtomically.
void Save(const AnsiString& folder, const AnsiString& name, const TBytes& bytes) {
    ClassLib::ForceDirectories(folder);
    ClassLib::WriteFileAtomically(folder + "/" + name, bytes.data(), bytes.size());
}

// The archive's bytes before scrambling, as the directory reader sees them.
TBytes PlainArchive(const Tools::TArchiveWriter& writer) {
    // Build scrambles with a key taken from the name it is given; Decode below derives its key
    // from the same "seed.dat", and the two names must match for the bytes to come back plain.
    TBytes bytes = writer.Build("seed.dat");
    const AnsiString key = Data::CryptKey("seed.dat");
    Data::Decode(bytes.data(), static_cast<int64_t>(bytes.size()), Data::HashKey(key.c_str()), key,
                 0);
    return bytes;
}

// A small picture with transparent pixels, runs and varied colours.
Tools::TPicture SeedPicture(int width, int height) {
    // Pixels are appended row by row, left to right, width × height values in all.
    Tools::TPicture picture{width, height, {}};
    // Every pixel with (x + y) % 4 == 0 is 0, even on row 2, because that test comes first. The
    // rest of row 2 is one colour, and elsewhere x * 40 + y * 7 sets the low bits under an alpha
    // of 0xFF. At x = 6, y = 4 that sum is 268, which spills past the low byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Pixels.push_back((x + y) % 4 == 0 ? 0u
                                     : y == 2         ? 0xFF204080u
                                                      : 0xFF000000u | uint32_t(x * 40 + y * 7));
    return picture;
}

void SaveSpriteSeeds(const AnsiString& corpus) {
    // Two identical frames, so every sprite holds more than one frame.
    const std::vector<Tools::TPicture> frames{SeedPicture(7, 5), SeedPicture(7, 5)};
    std::vector<TBytes> records;
    // options is taken by value, so the ID written here stays local. IDs run 1, 2, 3 … in save
    // order, and each encoded sprite is also kept in records for the library below.
    const auto save = [&](const char* name, Tools::TSpriteOptions options) {
        options.ID = uint32_t(records.size() + 1);
        records.push_back(Tools::EncodeSprite(frames, options));
        Save(corpus + "/fuzz_gfx", name, records.back());
    };
    // Kinds 0 to 3, each with SubMode equal to its kind, make the first four records.
    for (int kind = 0; kind <= 3; ++kind) {
        Tools::TSpriteOptions options;
        options.Kind = kind;
        options.SubMode = kind;
        save(("kind" + std::to_string(kind) + ".gfx").c_str(), options);
    }
    // A 24-bit sprite whose shadows are the frames themselves.
    Tools::TSpriteOptions shadowed;
    shadowed.Bits = 24;
    shadowed.Shadows = frames;
    save("shadowed24.gfx", shadowed);
    // The sixth record; blended also sets Kind 3, so it differs from the kind-3 record only by its
    // BlendMode and its ID.
    Tools::TSpriteOptions blended;
    blended.BlendMode = 0xFF;
    blended.Kind = 3;
    save("blended_compressed.gfx", blended);
    // Both libraries go to fuzz_gfxl: one built from all six records, one with no records at all.
    Save(corpus + "/fuzz_gfxl", "six_sprites.gfxl", Tools::EncodeSpriteLibrary(9, records));
    Save(corpus + "/fuzz_gfxl", "empty.gfxl", Tools::EncodeSpriteLibrary(0, {}));

    // 600 bytes in periods of 50: the first 30 cycle 'a' to 'g' by i % 7 and the last 20 are
    // spaces, so the text repeats and the compressor finds matches.
    TBytes text(600);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<uint8_t>(i % 50 < 30 ? 'a' + i % 7 : 0x20);
    // The single-block form; the prefix added next is read low byte first: 0x00 + 0x04 · 256 =
    // 1024.
    TBytes block = Tools::LZRW1KHCompress(text.data(), text.size());
    block.insert(block.begin(), {0x00, 0x04}); // room for 1024 bytes
    Save(corpus + "/fuzz_lzrw1kh", "block.bin", block);
    // The split form; its prefix 0x58 + 0x02 · 256 = 600 equals text.size().
    TBytes blocks = Tools::LZRW1KHCompressBlocks(text.data(), text.size(), 256);
    blocks.insert(blocks.begin(), {0x58, 0x02}); // exactly 600 bytes
    Save(corpus + "/fuzz_lzrw1kh", "blocks.bin", blocks);
}

// Serialises the font through the font's own SaveToStream into a memory stream and returns the
// stream's bytes.
TBytes FontRecord(const Gfx::TFont& font) {
    ClassLib::TMemoryStream stream;
    font.SaveToStream(&stream);
    return stream.Bytes();
}

// A font from the builder and a tiny 24-bit one.
void SaveFontSeeds(const AnsiString& corpus) {
    Gfx::TFont font;
    Tools::TFontBuildOptions options;
    options.PixelSize = 5;
    // Builds from the default font file at a pixel size of 5; the same font object is saved, then
    // overwritten for the second seed.
    Tools::BuildFont(Tools::DefaultFontFile, options, font);
    Save(corpus + "/fuzz_font", "dejavu5.font", FontRecord(font));
    // Every glyph is 1 wide except the space, which is 0, so the seed holds a zero-width glyph.
    std::array<int16_t, Gfx::GlyphCount> widths;
    widths.fill(1);
    widths[' '] = 0;
    // Replaces the built glyphs of the same object; the data is 2 × 256 × 3 = 1536 bytes, all
    // 0x40, three bytes for each 24-bit value.
    font.SetGlyphs(24, 2, 1, widths, 0x00FF00, TBytes(2 * 256 * 3, 0x40));
    Save(corpus + "/fuzz_font", "tiny24.font", FontRecord(font));
}

// Streams a joined peer sends after its handshake; player numbers below 16
// stand for the session's players (0 all, 1 the peer's first, then the host's).
void SaveSessionSeeds(const AnsiString& folder) {
    using namespace Win32::DPWire;
    // Encodes each frame and appends the results back to back, so a file is one stream of frames
    // with nothing between them.
    const auto stream = [&](const char* name, const std::vector<TFrame>& frames) {
        TBytes bytes;
        for (const TFrame& frame : frames) {
            const TBytes encoded = Encode(frame);
            bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        }
        Save(folder, name, bytes);
    };
    // Two messages, one player-data frame and one keep-alive.
    stream("talk.bin", {TMessage{1, 0, {'h', 'i'}}, TMessage{1, 2, {1, 2, 3}},
                        TPlayerData{1, {7, 7}}, TKeepAlive{}});
    // Player 2 is created and messaged. Player 1 is then destroyed, sends a message and is
    // destroyed again, so the stream holds a frame from, and a second removal of, a player already
    // gone.
    stream("players.bin", {TCreatePlayer{2, "Second", "Long", {1}}, TMessage{2, 1, {9}},
                           TDestroyPlayer{1}, TMessage{1, 0, {4}}, TDestroyPlayer{1}});
    // Five identical frames, each carrying MaxPlayerDataSize bytes of 0xEE.
    stream("flood.bin", std::vector<TFrame>(5, TPlayerData{1, TBytes(MaxPlayerDataSize, 0xEE)}));
}

// A session found by a search and the lobby players' data: (length, frame), sides, then
// (length, data) per player.
void SaveLobbySeeds(const AnsiString& folder) {
    using namespace Win32::DPWire;
    // Every length is one byte written just before the bytes it counts; sides is one byte too.
    const auto seed = [&](const char* name, const TFrame& frame, uint8_t sides,
                          const std::vector<TBytes>& players) {
        const TBytes encoded = Encode(frame);
        TBytes bytes{uint8_t(encoded.size())};
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        bytes.push_back(sides);
        for (const TBytes& data : players) {
            bytes.push_back(uint8_t(data.size()));
            bytes.insert(bytes.end(), data.begin(), data.end());
        }
        Save(folder, name, bytes);
    };
    TSessionInfo session;
    session.Flags = 0x2044;
    session.MaxPlayers = 8;
    session.CurrentPlayers = 2;
    session.Name = "tower";
    session.User = {100, 7001, 2, 0};
    // Each ready entry is eight bytes.
    const TBytes ready1{1, 0, 0, 0, 1, 0, 0, 0}, ready2{2, 0, 0, 0, 1, 0, 0, 0};
    // Two sides and one entry for each.
    seed("two_ready.bin", TSearchReply{2300, session}, 2, {ready1, ready2});
    // The second seed changes the flags and the first user value. Its sides byte is still 2, but
    // four entries follow: one starting with 7 and one cut to five bytes.
    session.Flags |= 0x21;
    session.User[0] = 99;
    seed("closed_old.bin", TSearchReply{2300, session}, 2,
         {ready1, {7, 0, 0, 0, 1, 0, 0, 0}, {2, 0, 0, 0, 1}, ready2});
}

// Pictures of every row format and a surface dump behind a byte choosing the display: 16-bit
// RGB565, RGB555, 32-bit; the top bit drops the pixels once on surfaces.
void SaveSpriteDisplaySeeds(const AnsiString& corpus) {
    // The same two frames as the plain sprite seeds.
    const std::vector<Tools::TPicture> frames{SeedPicture(7, 5), SeedPicture(7, 5)};
    // Five kinds times three display bytes give 15 files; SubMode is kind % 4, so kind 4 reuses
    // SubMode 0.
    for (int kind = 0; kind <= 4; ++kind)
        for (const uint8_t display : {0x00, 0x01, 0x82}) {
            Tools::TSpriteOptions options;
            options.Kind = kind;
            options.SubMode = kind % 4;
            // 32-bit pixels only for display 0x82 with a kind other than 1 or 2; every other pair
            // is 16-bit. Kind 3 with 0x82, for example, encodes at 32 bits.
            options.Bits = display == 0x82 && kind != 1 && kind != 2 ? 32 : 16;
            TBytes bytes = Tools::EncodeSprite(frames, options);
            // The display byte goes in front of the sprite's own bytes.
            bytes.insert(bytes.begin(), display);
            // display & 3 names the files: 0x00 → 0, 0x01 → 1, 0x82 → 2, so kind 3 with 0x82
            // becomes "kind3_display2.bin".
            Save(corpus + "/fuzz_sprite_display",
                 ("kind" + std::to_string(kind) + "_display" + std::to_string(display & 3) + ".bin")
                     .c_str(),
                 bytes);
        }
}

} // namespace

// The seed level as built and with a group stored in the middle of a walk along
// the stored path, for the target that plays a loaded scenario on.
void SaveScenarioUpdateSeeds(const AnsiString& corpus, const Tools::TBuiltLevel& built) {
    // The first seed is the built scenario file unchanged; the second is saved again after one
    // group is set walking.
    const AnsiString folder = corpus + "/fuzz_scenario_update";
    Save(folder, "seed.scn", built.Files.at("seed.scn"));
    // Edits the scenario that built points to, in place, so the caller's build result carries
    // these changes.
    GameData::TScenario& scenario = *built.Scenario;
    // Only the first group object is changed, since the loop breaks after it; with no group at
    // all, walking.scn is the scenario as built.
    for (GameData::TMapObject* object : scenario.Objects) {
        if (object->Kind != GameData::okGroup)
            continue;
        auto& group = *static_cast<GameData::TGroup*>(object);
        // Pixel position to cell by integer division by CellSize.
        const int x = group.X / GameData::CellSize;
        const int y = group.Y / GameData::CellSize;
        // Walks right unless x + 2 would reach the map's width, else left. With x = 10 on a map 40
        // wide: step 1, next cell (11, y), target (12, y).
        const int step = x + 2 < scenario.Width ? 1 : -1;
        group.CellX = int16_t(x);
        group.CellY = int16_t(y);
        group.NextX = int16_t(x + step);
        group.NextY = int16_t(y);
        group.TargetX = int16_t(x + 2 * step);
        group.TargetY = int16_t(y);
        group.PathIndex = 0;
        group.AnimState = GameData::asWalk;
        // The stored path repeats the next and target cells, with PathIndex set to 0 above.
        scenario.Walk.Path[0] = {int16_t(x + step), int16_t(y)};
        scenario.Walk.Path[1] = {int16_t(x + 2 * step), int16_t(y)};
        break;
    }
    ClassLib::TMemoryStream walking;
    // Saved through the scenario's own writer rather than taken from built.Files, so the edits
    // above are included.
    scenario.SaveToStream(&walking);
    Save(folder, "walking.scn", walking.Bytes());
}

// The seed level with its side files (the fuzz target provides them), the same
// without side files, and a background of two small tiles.
void SaveScenarioSeeds(const AnsiString& corpus) {
    // Installed before either level is built.
    Tools::InstallSeedGlobalData();
    Tools::TBuiltLevel built = Tools::BuildLevel(Tools::SeedLevel());
    // The scenario file exactly as the builder wrote it.
    Save(corpus + "/fuzz_scenario", "seed.scn", built.Files.at("seed.scn"));
    // This call edits built's scenario in place, so the level is built afresh on the next line
    // before the variant without side files is made.
    SaveScenarioUpdateSeeds(corpus, built);
    built = Tools::BuildLevel(Tools::SeedLevel());
    GameData::TScenario& scenario = *built.Scenario;
    // Clears the four side-file names, then removes every doodle object. The removal loop walks
    // from the last index down, so a removal never shifts an index still to be visited.
    for (AnsiString* name : {&scenario.PrototypeFileName, &scenario.SpriteLibraryName,
                             &scenario.PlayerSpriteLibraryName, &scenario.BackgroundFileName})
        name->clear();
    // Scenery needs its prototypes: without side files the map is bare.
    for (int i = scenario.Objects.Count() - 1; i >= 0; --i)
        if (scenario.Objects[i]->Kind == GameData::okDoodle)
            scenario.RemoveObjectAt(i, 0);
    ClassLib::TMemoryStream bare;
    scenario.SaveToStream(&bare);
    Save(corpus + "/fuzz_scenario", "no_side_files.scn", bare.Bytes());

    ClassLib::TMemoryStream background;
    // A leading uint32 5, then the header; its width 2 by height 1 matches the two tiles written
    // after it.
    background.WriteValue<uint32_t>(5);
    GameData::TBackgroundHeader header{};
    std::memcpy(header.Signature, "BCKG", 4);
    header.Width = 2;
    header.Height = 1;
    background.WriteBuffer(&header, sizeof(header));
    for (uint32_t id = 1; id <= 2; ++id) {
        // 8 × 8 tiles of one colour. For id 2 the product 0xFF336699 × 2 wraps modulo 2^32 to
        // 0xFE66CD32, so the second tile differs from the first in every byte.
        Tools::TPicture tile{8, 8, std::vector<uint32_t>(64, 0xFF336699u * id)};
        Tools::TSpriteOptions options;
        options.ID = id;
        options.Keyed = false;
        // Unkeyed sprites with IDs 1 and 2, appended straight after the header.
        const TBytes bytes = Tools::EncodeSprite({tile}, options);
        background.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    }
    Save(corpus + "/fuzz_background", "two_tiles.bkg", background.Bytes());
}

// Little-endian fields appended one by one.
class TSeedBytes {
public:
    // Writes sizeof(T) bytes, lowest first. Going through uint64_t keeps negative values in two's
    // complement: int16_t −2 becomes FE FF.
    template <typename T>
    TSeedBytes& Put(T value) {
        for (size_t i = 0; i < sizeof(T); ++i)
            Bytes.push_back(uint8_t(uint64_t(value) >> (8 * i)));
        return *this;
    }
    // Copies exactly four characters, so tag must point at four or more; a four-letter literal's
    // terminating zero is left out. Being a non-template overload, it wins over the template for
    // Put("BCKG").
    TSeedBytes& Put(const char* tag) {
        Bytes.insert(Bytes.end(), tag, tag + 4);
        return *this;
    }
    // Appends another buffer unchanged, such as an encoded sprite.
    TSeedBytes& Put(const TBytes& bytes) {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Everything written so far, in call order.
    TBytes Bytes;
};

// The map-object target reads a selector byte, then the object's stored form; the
// objects refer to the tiny world of the tests (scenery prototype 1, sprite 4 with
// three frames).
void SaveMapObjectSeeds(const AnsiString& corpus) {
    // Each seed opens with its selector byte, 0 to 5 in the order below, followed by that object's
    // fields.
    const AnsiString folder = corpus + "/fuzz_map_objects";
    Tools::TSpriteOptions tile;
    tile.ID = 100;
    tile.Keyed = false;
    TSeedBytes background;
    // Selector 0 with the "BCKG" tag and two int16 1s; after eight zero bytes comes an unkeyed 8 ×
    // 8 sprite with ID 100.
    background.Put<uint8_t>(0).Put<uint32_t>(901).Put("BCKG").Put<int16_t>(1).Put<int16_t>(1);
    background.Put<uint64_t>(0).Put(Tools::EncodeSprite({SeedPicture(8, 8)}, tile));
    Save(folder, "background.bin", background.Bytes);

    TSeedBytes area;
    // The int32 3 matches the three int16 (x, y) pairs written next: (2, 1), (5, 1), (1, 4).
    area.Put<uint8_t>(1).Put<uint32_t>(50).Put("list").Put<int32_t>(3);
    for (int16_t x : {2, 5, 1})
        area.Put<int16_t>(x).Put<int16_t>(int16_t(x == 1 ? 4 : 1));
    area.Put<uint32_t>(0);
    Save(folder, "area.bin", area.Bytes);

    TSeedBytes doodle;
    // Field widths are fixed by each Put's template argument; widening one shifts every later byte
    // of the seed.
    doodle.Put<uint8_t>(2).Put<uint32_t>(1000).Put<uint16_t>(1).Put<int16_t>(100).Put<int16_t>(140);
    doodle.Put<int16_t>(10).Put<uint32_t>(1).Put<uint16_t>(0).Put<uint8_t>(1);
    doodle.Put<int32_t>(0).Put<int32_t>(7);
    Save(folder, "doodle.bin", doodle.Bytes);

    TSeedBytes animation;
    animation.Put<uint8_t>(3).Put<uint32_t>(1001).Put<uint16_t>(7).Put<int16_t>(60);
    animation.Put<int16_t>(60).Put<int16_t>(12).Put<uint8_t>(1).Put<int32_t>(1);
    animation.Put<int32_t>(3).Put<int32_t>(2).Put<int32_t>(1).Put<uint32_t>(4);
    Save(folder, "animation.bin", animation.Bytes);

    TSeedBytes corpse;
    corpse.Put<uint8_t>(4).Put<uint32_t>(1002).Put<uint16_t>(9).Put<int16_t>(20).Put<int16_t>(20);
    corpse.Put<int16_t>(9).Put<uint8_t>(1).Put<int32_t>(0).Put<uint32_t>(0).Put<int32_t>(3);
    Save(folder, "corpse.bin", corpse.Bytes);

    TSeedBytes action;
    // Selector 5, three uint32 values, then eleven zero uint32 fields.
    action.Put<uint8_t>(5).Put<uint32_t>(5).Put<uint32_t>(3).Put<uint32_t>(4);
    for (int i = 0; i < 11; ++i)
        action.Put<uint32_t>(0);
    Save(folder, "move_action.bin", action.Bytes);
}

// A computer player's records as its planner stores them: units alone, and with an army,
// tasks holding units and queued script lines.
void SaveAIHandlerSeeds(const AnsiString& folder) {
    using namespace AIHandler;
    // Serialises a handler into a fresh memory stream and returns its bytes.
    const auto stored = [](const TAIHandler& handler) {
        ClassLib::TMemoryStream stream;
        handler.SaveToStream(stream);
        return stream.Bytes();
    };
    Tools::TAIHandlerWorld world;
    // The first seed stores handler 1 before any army, task or queued line is added.
    TAIHandler& blue = world.Handler(1);
    Save(folder, "units.bin", stored(blue));

    auto army = std::make_unique<TAIArmy>(&blue);
    // The ID comes from the handler before the army is added; Add takes ownership and returns the
    // pointer used below.
    army->ID = blue.NextID();
    army->Name = "Vanguard";
    TAIArmy* const vanguard = blue.Armies.Add(std::move(army));
    // Blue's first unit joins the army.
    vanguard->AddUnit(*blue.AIUnits[0]);
    auto hunt = std::make_unique<TAITask>(&blue, true);
    hunt->Header->TaskType = ttAttackUnit;
    hunt->Target().Kind = tkUnit;
    // Targets the scenario's first unit; its position is refreshed right after the target is set.
    hunt->Target().SetTarget(world.Scenario->Units[0]); // red's unit
    hunt->Target().UpdatePosition();
    hunt->Priority = 100;
    hunt->AssignArmy(*vanguard);
    // A second task, set with SetGoToCell(5, 6, 2) and given blue's second unit.
    auto ford = std::make_unique<TAITask>(&blue, true);
    ford->SetGoToCell(5, 6, 2);
    ford->Name = "Ford";
    ford->AssignUnit(*blue.AIUnits[1]);
    // The IDs are read while hunt and ford still own their tasks; after release() both are null.
    const uint32_t huntID = hunt->ID;
    const uint32_t fordID = ford->ID;
    // Tasks.Add receives the raw pointers released from the unique_ptrs.
    blue.Tasks.Add(hunt.release());
    blue.Tasks.Add(ford.release());
    // Four queued lines, each naming an army, unit or task by ID: unassign the vanguard, give the
    // scenario's third unit to the hunt, activate the ford task, delete the hunt.
    blue.QueueUnassignArmyTask(vanguard->ID);
    blue.QueueAssignUnitTask(world.Scenario->Units[2]->ID, huntID);
    blue.QueueActivateTask(fordID);
    blue.QueueDeleteTask(huntID);
    Save(folder, "army_tasks_lines.bin", stored(blue));
}

// A tiny video with a sound track: three frames of 32 x 32.
void SaveVideoSeeds(const AnsiString& corpus) {
    // WriteVideo writes straight to the path below, not through Save, so the folder is created
    // here.
    ClassLib::ForceDirectories(corpus + "/fuzz_video");
    Content::TVideoSource source;
    source.Width = 32;
    source.Height = 32;
    source.FrameCount = 3;
    // Frame n is one flat colour, n × 0x405020 under full alpha: black, then 0xFF405020, then
    // 0xFF80A040.
    source.DrawFrame = [](int frame) {
        Tools::TPicture picture;
        picture.Width = picture.Height = 32;
        picture.Pixels.assign(32 * 32, 0xFF000000u | uint32_t(frame * 0x405020));
        return picture;
    };
    // 10584 samples of a sawtooth, (i × 97) % 4000 − 2000, so each value lies in −2000 to 1999.
    for (int i = 0; i < 2 * 5292; ++i)
        source.Sound.push_back(int16_t((i * 97) % 4000 - 2000));
    Content::WriteVideo(corpus + "/fuzz_video/small.mpg", source);
}

int main(int argc, char** argv) {
    // Exactly one argument, the corpus folder; otherwise it prints usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrn_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    try {
        const AnsiString corpus = argv[1];
        // 300 stereo frames (600 samples) and 70000 mono frames, shared by the WAV, AX and MP3
        // seeds below.
        const auto stereo = Tone(300, 2);
        const auto mono = Tone(70000, 1);
        const Audio::TAudioFormat stereo16{22050, 16, 2, 4};
        const Audio::TAudioFormat mono16{8000, 16, 1, 2};

        Tools::TArchiveWriter archive;
        // Two small files; the same writer feeds the plain directory seed and the scrambled
        // archive seed.
        archive.AddFile("default.txt", {'a', 'b'});
        archive.AddFile("Sounds.audl", TBytes(10, 1));
        Save(corpus + "/fuzz_archive_directory", "two_files.dat", PlainArchive(archive));
        // A default-constructed writer gives an archive with no files.
        Save(corpus + "/fuzz_archive_directory", "empty.dat", PlainArchive({}));
        // As stored: the target writes it as "seed.dat", whose name is the key.
        Save(corpus + "/fuzz_archive", "two_files.dat", archive.Build("seed.dat"));
        // A relative data path with CR LF line ends and backslashes; the second file has a comment
        // line, lower-case names, spaces around '=' and an absolute path.
        const std::string ini = "[Main]\r\nDataPath=Data\\Sample\\\r\n";
        Save(corpus + "/fuzz_data_ini", "relative.ini", TBytes(ini.begin(), ini.end()));
        const std::string absolute = "; the data elsewhere\n[main]\ndatapath = /srv/varnholt\n";
        Save(corpus + "/fuzz_data_ini", "absolute.ini", TBytes(absolute.begin(), absolute.end()));
        SaveSessionSeeds(corpus + "/fuzz_session");
        SaveLobbySeeds(corpus + "/fuzz_lobby_data");

        Save(corpus + "/fuzz_wav", "stereo16.wav", Tools::EncodeWAV(stereo.data(), 300, stereo16));
        // 100 bytes of 0x80 for an 8-bit mono WAV.
        const TBytes bytes8(100, 0x80);
        Save(corpus + "/fuzz_wav", "mono8.wav",
             Tools::EncodeWAV(bytes8.data(), 100, {11025, 8, 1, 1}));

        // The same stereo tone encoded twice, once with omWritePCM and once with option 0; both
        // results are reused in the audio list.
        const TBytes pcm = Tools::EncodeAX(stereo.data(), 300, stereo16, Audio::omWritePCM);
        const TBytes adpcm = Tools::EncodeAX(stereo.data(), 300, stereo16, 0);
        Save(corpus + "/fuzz_ax", "pcm_stereo.ax", pcm);
        Save(corpus + "/fuzz_ax", "adpcm_stereo.ax", adpcm);
        Save(corpus + "/fuzz_ax", "adpcm_mono_two_states.ax",
             Tools::EncodeAX(mono.data(), 70000, mono16, 0));

        Tools::TAudioListWriter library;
        // IDs 1 to 3: the two AX encodings above and an MP3 of the same tone.
        library.Add(1, Audio::alAX, pcm);
        library.Add(2, Audio::alAX, adpcm);
        library.Add(3, Audio::alMP3,
                    Tools::EncodeMP3(stereo.data(), 300, {22050, 2, false, 4, 64, ""}));
        Save(corpus + "/fuzz_audio_list", "three_sounds.audl", library.Build());
        // The remaining seed groups, each writing its own folders under corpus.
        SaveSpriteSeeds(corpus);
        SaveVideoSeeds(corpus);
        SaveSpriteDisplaySeeds(corpus);
        SaveFontSeeds(corpus);
        SaveScenarioSeeds(corpus);
        SaveMapObjectSeeds(corpus);
        SaveAIHandlerSeeds(corpus + "/fuzz_ai_handler");
        return 0;
    } catch (const std::exception& e) {
        // Any std::exception from a writer or a file call ends the run with its message and exit
        // code 1; files already saved stay on disk.
        std::fprintf(stderr, "vrn_fuzz_seeds: %s\n", ClassLib::ExceptionMessage(e).c_str());
        return 1;
    }
}
