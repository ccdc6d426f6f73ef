// The shell's file information: icons in the system small image list, type names and attributes.
#pragma once

#include <ce/types.h>

inline constexpr UINT SHGFI_LARGEICON = 0x00000000;
inline constexpr UINT SHGFI_SMALLICON = 0x00000001;
inline constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x00000010;
inline constexpr UINT SHGFI_ICON = 0x00000100;
inline constexpr UINT SHGFI_DISPLAYNAME = 0x00000200;
inline constexpr UINT SHGFI_TYPENAME = 0x00000400;
inline constexpr UINT SHGFI_ATTRIBUTES = 0x00000800;
inline constexpr UINT SHGFI_SYSICONINDEX = 0x00004000;

// Attributes of SHFILEINFOW::dwAttributes.
inline constexpr DWORD SFGAO_LINK = 0x00010000;
inline constexpr DWORD SFGAO_READONLY = 0x00040000;
inline constexpr DWORD SFGAO_HIDDEN = 0x00080000;
inline constexpr DWORD SFGAO_FOLDER = 0x20000000;
inline constexpr DWORD SFGAO_FILESYSTEM = 0x40000000;

struct SHFILEINFOW {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};

// With SHGFI_SYSICONINDEX the answer is the system small image list (an HIMAGELIST) and info->iIcon the
// path's icon in it, 0 when there is none; otherwise the answer is nonzero on success. A path that does not
// exist answers 0, unless SHGFI_USEFILEATTRIBUTES says to take the given attributes instead.
DWORD_PTR SHGetFileInfo(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags);
