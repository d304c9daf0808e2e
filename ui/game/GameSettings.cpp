/*
 * Reads and writes the game's settings in one section of an ini file beside the program. Reading
 * never throws: each missing file, unreadable file, missing section, bad number or clamped value
 * becomes a problem line, and the settings read so far are kept. Two tables of member pointers
 * drive both directions, so a key added to a table is read and written alike. TGame::ReadSettings
 * logs the problems and installs the result; TGame::WriteSettings logs a failed write instead of
 * throwing it.
 */
#include "ui/game/GameSettings.h"

#include "engine/core/Base.h"
#include "game/session/GameLog.h"
#include "platform/classlib/Exception.h"
#include "platform/classlib/Files.h"
#include "platform/classlib/IniFile.h"
#include "ui/game/Game.h"

#include <cstdio>
#include <optional>

namespace Main {

using ClassLib::AnsiString;
using ClassLib::Format;
using GameData::TGameSettings;

namespace {

constexpr const char* Section = "Settings";

// Pairs a key with a member pointer so one loop reads or writes every numeric setting.
struct TNumberKey {
    const char* Name;
    int32_t TGameSettings::*Value;
};
struct TSwitchKey {
    const char* Name;
    bool TGameSettings::*Value;
};

// In the order the file keeps them.
constexpr TNumberKey NumberKeys[] = {
    {"MusicVolume", &TGameSettings::MusicVolume},
    {"SFXVolume", &TGameSettings::SFXVolume},
    {"SpeechVolume", &TGameSettings::SpeechVolume},
    {"MovementSpeed", &TGameSettings::MovementSpeed},
    {"Difficulty", &TGameSettings::Difficulty},
};
// Switches are parsed as numbers and never clamped: "0" turns one off, any other number, such as
// "2", turns it on.
constexpr TSwitchKey SwitchKeys[] = {
    {"ConfirmEndTurn", &TGameSettings::ConfirmEndTurn},
    {"CastInAutoCombat", &TGameSettings::CastInAutoCombat},
};

// The key's number, or nothing when the file has no such key or no number there.
std::optional<int> ReadNumber(const ClassLib::TIniFile& ini, const char* key,
                              std::vector<AnsiString>& problems) {
    // A missing key is not a problem: the default stays silently, and only text that is present
    // but not a number is reported.
    if (!ini.ValueExists(Section, key))
        return std::nullopt;
    const AnsiString text = ini.ReadString(Section, key, "");
    int value = 0;
    // Trimming lets " 50 " parse as 50.
    if (!ClassLib::TryStrToInt(ClassLib::Trim(text), value)) {
        problems.push_back(
            Format("%s: %s '%s' is not a number; the default is used.", ini.FileName(), key, text));
        return std::nullopt;
    }
    return value;
}

} // namespace

AnsiString SettingsFileName() {
    return Base::ProgramPath + "vrn.ini";
}

TSettingsRead ReadSettingsFile(const AnsiString& fileName) {
    // Each early return hands back these settings as constructed, alongside the problem that
    // explains why.
    TSettingsRead read;
    if (!ClassLib::FileExists(fileName)) {
        read.Problems.push_back(Format("%s not found; the default settings apply.", fileName));
        return read;
    }
    std::optional<ClassLib::TIniFile> ini;
    try {
        // Opening may throw; catching it keeps ReadSettingsFile from ever throwing.
        ini.emplace(fileName);
    } catch (const std::exception& error) {
        read.Problems.push_back(Format("%s cannot be read (%s); the default settings apply.",
                                       fileName, ClassLib::ExceptionMessage(error)));
        return read;
    }
    if (!ini->SectionExists(Section)) {
        read.Problems.push_back(
            Format("%s has no section [%s]; the default settings apply.", fileName, Section));
        return read;
    }
    TGameSettings& settings = read.Settings;
    for (const TNumberKey& key : NumberKeys)
        if (const std::optional<int> value = ReadNumber(*ini, key.Name, read.Problems))
            settings.*key.Value = *value;
    // The copy taken before Clamp lets each numeric key that Clamp changed be reported with both
    // values.
    const TGameSettings asRead = settings;
    settings.Clamp();
    for (const TNumberKey& key : NumberKeys)
        if (asRead.*key.Value != settings.*key.Value)
            read.Problems.push_back(Format("%s: %s %d is out of range; %d is used.", fileName,
                                           key.Name, asRead.*key.Value, settings.*key.Value));
    // Switches are read after the comparison, so Clamp's report covers only the numeric keys.
    for (const TSwitchKey& key : SwitchKeys)
        if (const std::optional<int> value = ReadNumber(*ini, key.Name, read.Problems))
            settings.*key.Value = *value != 0;
    return read;
}

void WriteSettingsFile(const AnsiString& fileName, const TGameSettings& settings) {
    // What else the file holds stays. One that cannot be read is left alone: the error
    // says why.
    ClassLib::TIniFile ini(fileName, false);
    for (const TNumberKey& key : NumberKeys)
        ini.WriteInteger(Section, key.Name, settings.*key.Value);
    for (const TSwitchKey& key : SwitchKeys)
        ini.WriteBool(Section, key.Name, settings.*key.Value);
    ini.UpdateFile();
}

void TGame::ReadSettings() {
    // The global settings are replaced even when the file was missing, so they always match what
    // was read.
    TSettingsRead read = ReadSettingsFile(SettingsFileName());
    for (const AnsiString& problem : read.Problems)
        GameSession::LogProblem(problem);
    GameData::GameSettings = read.Settings;
}

void TGame::WriteSettings() {
    try {
        WriteSettingsFile(SettingsFileName(), GameData::GameSettings);
    } catch (const std::exception& error) {
        GameSession::LogProblem("settings not saved: " + ClassLib::ExceptionMessage(error));
    }
}

} // namespace Main
