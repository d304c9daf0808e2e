// Result codes of the video interface, with the values the program's error tables know.
#pragma once

#include "platform/ResultCodes.h"

namespace Win32 {

constexpr HRESULT VFW_E_NOT_FOUND = HRESULT(0x80040216u);
constexpr HRESULT VFW_E_CANNOT_RENDER = HRESULT(0x80040218u);
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = HRESULT(0x8004022Fu);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = HRESULT(0x80040240u);
constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = HRESULT(0x80040265u);

} // namespace Win32
