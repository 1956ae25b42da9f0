// The registry functions the system core calls, in the shape of the ANSI
// registry calls it was written against: open a key (failing when it is
// missing), create a key with the keys above it, query a value (first its
// kind and size, then its data), set a value, close the handle. They work on
// the store of Registry.h and never raise; a status tells what happened.
//
// REG_SZ data is text stored with its terminating NUL, which counts in the
// size a query reports; text after a NUL in the data given to RegSetValue is
// dropped. REG_DWORD data is 4 bytes, little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "RegistryValue.h"

namespace winsys {

using HKey = std::uint32_t;
constexpr HKey kHKeyClassesRoot = 0x80000000u;
constexpr HKey kHKeyCurrentUser = 0x80000001u;

// Query value, set value, create sub-key, enumerate sub-keys, notify, create link.
constexpr std::uint32_t kKeyAccess = 0x3F;

// Status of a registry function: the system's error codes.
using RegStatus = std::int32_t;
namespace regerr {
constexpr RegStatus kSuccess = 0;
constexpr RegStatus kFileNotFound = 2;       // no such key or value
constexpr RegStatus kAccessDenied = 5;       // the key cannot be opened
constexpr RegStatus kInvalidHandle = 6;      // not an open key
constexpr RegStatus kInvalidParameter = 87;  // a kind or size the store does not take
constexpr RegStatus kMoreData = 234;         // the buffer is too small; the size says how large
constexpr RegStatus kKeyDeleted = 1018;      // the open key was deleted meanwhile
}  // namespace regerr

// Opens an existing key below `root` (a predefined key or an open handle).
RegStatus RegOpenKey(HKey root, std::string_view subKey, std::uint32_t access, HKey* result);
// Opens a key, creating it and every missing key above it.
RegStatus RegCreateKey(HKey root, std::string_view subKey, std::uint32_t access, HKey* result);
// With an empty `data` span: the kind and the size of the value. Otherwise the
// data too; a span smaller than the value gives kMoreData and the size needed.
RegStatus RegQueryValue(HKey key, std::string_view valueName, std::uint32_t* type,
                        std::span<char> data, std::uint32_t* size);
RegStatus RegSetValue(HKey key, std::string_view valueName, std::uint32_t type,
                      std::span<const char> data);
RegStatus RegCloseKey(HKey key);

}  // namespace winsys
