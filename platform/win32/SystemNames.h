// The names a player is known by on the network: this machine's and the user's.
#pragma once

#include <cstdint>

namespace Win32 {

// Both copy the name with its terminating zero into buffer when *size (in characters,
// the zero included) is large enough, and then return true. GetComputerNameA leaves in
// *size the name's length without the zero, GetUserNameA with it; a buffer too small
// gets nothing, *size becomes the size needed, and the result is false.
bool GetComputerNameA(char* buffer, uint32_t* size);
bool GetUserNameA(char* buffer, uint32_t* size);

} // namespace Win32
