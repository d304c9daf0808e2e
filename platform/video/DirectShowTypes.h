// The constants, identifiers and small structures of the DirectShow stand-in, with the
// numeric values Windows gives them; class and interface identifiers are our own.
#pragma once

#include "platform/Guid.h"
#include "platform/WinTypes.h"
#include "platform/video/VideoResults.h"

#include <cstdint>

namespace Win32 {

using LONG_PTR = intptr_t;
using REFTIME = double; // seconds

// Codes with the top bit set are failures; VFW_S_STATE_INTERMEDIATE has it clear and so counts as
// a success.
constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
constexpr HRESULT REGDB_E_CLASSNOTREG = HRESULT(0x80040154u);
constexpr HRESULT VFW_E_ALREADY_CONNECTED = HRESULT(0x80040204u);
constexpr HRESULT VFW_E_INVALID_DIRECTION = HRESULT(0x80040208u);
constexpr HRESULT VFW_E_NOT_CONNECTED = HRESULT(0x80040209u);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = HRESULT(0x8004025Fu);
constexpr HRESULT VFW_S_STATE_INTERMEDIATE = HRESULT(0x00040237u);

// CoCreateInstance accepts a context only if it has at least one of these two bits.
constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t CLSCTX_INPROC_HANDLER = 0x2;

// EC_COMPLETE is what the graph queues and posts once the last frame's time has passed.
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_USERABORT = 0x02;

// The graph's FState holds one of these; leaving State_Running records the position.
enum FILTER_STATE : int32_t { State_Stopped = 0, State_Paused = 1, State_Running = 2 };
enum PIN_DIRECTION : int32_t { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum AM_ASPECT_RATIO_MODE : int32_t {
    AM_ARMODE_STRETCHED = 0,
    AM_ARMODE_LETTER_BOX = 1,
    AM_ARMODE_CROP = 2,
    AM_ARMODE_STRETCHED_AS_PRIMARY = 3
};

constexpr DWORD CK_NOCOLORKEY = 0x0;
constexpr DWORD CK_INDEX = 0x1;
constexpr DWORD CK_RGB = 0x2;

// KeyType takes one of the CK_ values above.
struct COLORKEY {
    DWORD KeyType = CK_NOCOLORKEY;
    DWORD PaletteIndex = 0;
    DWORD LowColorValue = 0; // COLORREF: red in the low byte
    DWORD HighColorValue = 0;
};

// n is added to the first field and repeated in the last byte, so every n below 256 gives its own
// identifier; MakeVideoGuid(3) ends in byte 3.
constexpr GUID MakeVideoGuid(uint32_t n) {
    return GUID{0x56524E00u + n, 0x5644, 0x5348, {0x80, 0, 0, 0, 0, 0, 0, uint8_t(n)}};
}
constexpr GUID CLSID_FilterGraph = MakeVideoGuid(1);
constexpr GUID CLSID_OverlayMixer = MakeVideoGuid(2);
constexpr GUID IID_IGraphBuilder = MakeVideoGuid(3);
constexpr GUID IID_IBaseFilter = MakeVideoGuid(4);
constexpr GUID IID_IMediaControl = MakeVideoGuid(5);
constexpr GUID IID_IMediaPosition = MakeVideoGuid(6);
constexpr GUID IID_IMediaEventEx = MakeVideoGuid(7);
constexpr GUID IID_IDDrawExclModeVideo = MakeVideoGuid(8);
constexpr GUID IID_IMixerPinConfig = MakeVideoGuid(9);

} // namespace Win32
