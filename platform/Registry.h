// The registry of the system, kept in a small INI-style file under the data
// root (<root>/registry.ini) in place of the Windows registry.
//
// One section per key, named by its full path with the root key's name
// ("[HKEY_USERS\.DEFAULT\Software\Bresquala\Kaldu2000\Main]"); one line per
// value: the value's name ("@" for the unnamed default value), "=", its type
// number, ":" and its raw bytes in hexadecimal, e.g.
//     Version=1:322e3000
// Raw bytes keep what Windows keeps: a string stored with or without its
// terminating NUL, and values of other types, read back exactly.
// Key paths and value names are matched without regard to case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kaldu::platform {

using RootKey = std::uint32_t;
inline constexpr RootKey HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr RootKey HKEY_CURRENT_USER = 0x80000001u;
inline constexpr RootKey HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr RootKey HKEY_USERS = 0x80000003u;
inline constexpr RootKey HKEY_CURRENT_CONFIG = 0x80000005u;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

struct RegistryValue {
    std::uint32_t type = REG_NONE;
    std::string data;  // raw bytes as stored, a string's terminating NUL included
};

// The file that holds the registry under the current data root.
std::filesystem::path registryFile();

// The name of a root key ("HKEY_USERS"), empty for an unknown number.
std::string rootKeyName(RootKey root);

// True when the key exists (also as the parent of a key that exists).
bool openKey(RootKey root, std::string_view keyPath);

// Creates the key when missing; false for an unknown root, a bad path or a
// file that cannot be written.
bool createKey(RootKey root, std::string_view keyPath);

// A value's type and raw bytes; nullopt when the key or the value is missing.
std::optional<RegistryValue> queryValue(RootKey root, std::string_view keyPath, std::string_view name);

// Stores a value, creating its key when missing.
bool setValue(RootKey root, std::string_view keyPath, std::string_view name, std::uint32_t type,
              std::string_view data);

// A REG_SZ value whose size counts the text and its terminating NUL, as
// RegSetValueExA stores a string.
bool setStringValue(RootKey root, std::string_view keyPath, std::string_view name, std::string_view text);

// A REG_DWORD value, four bytes little-endian.
bool setDwordValue(RootKey root, std::string_view keyPath, std::string_view name, std::uint32_t value);

}  // namespace kaldu::platform
