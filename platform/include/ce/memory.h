// Local memory blocks of the device, as the clipboard takes and hands out text.
#pragma once

#include <ce/types.h>

using HLOCAL = void*;

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
inline constexpr UINT GMEM_FIXED = LMEM_FIXED;
inline constexpr UINT GMEM_MOVEABLE = LMEM_MOVEABLE;
inline constexpr UINT GMEM_ZEROINIT = LMEM_ZEROINIT;

// Blocks are fixed: the handle is the address of the block, and locking answers that same address.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
HLOCAL LocalFree(HLOCAL block);
std::size_t LocalSize(HLOCAL block);
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
