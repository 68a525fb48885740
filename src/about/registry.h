// A small stand-in for the operating system's registry, with the three calls
// the about box makes and the rules of GetKeyValue. This platform has no
// registry: the store behind the calls starts empty, so every look-up finds
// nothing; tests fill it to exercise the rules.
#pragma once

#include <QByteArray>
#include <QString>

namespace velk::registry {

using HKEY = quint64;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

// Access mask of the about box's look-ups: read and write rights.
constexpr quint32 KEY_ALL_ACCESS = 0x2003F;
constexpr quint32 KEY_QUERY_VALUE = 0x0001;
constexpr quint32 KEY_SET_VALUE = 0x0002;
constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;

constexpr long ERROR_SUCCESS = 0;
constexpr long ERROR_FILE_NOT_FOUND = 2;
constexpr long ERROR_ACCESS_DENIED = 5;
constexpr long ERROR_INVALID_HANDLE = 6;
constexpr long ERROR_MORE_DATA = 234;

constexpr quint32 REG_SZ = 1;
constexpr quint32 REG_BINARY = 3;
constexpr quint32 REG_DWORD = 4;

// Opens `subKey` under `root`. A key that is not there, or one whose rights
// do not allow the access asked for, fails.
long RegOpenKeyEx(HKEY root, const QString &subKey, quint32 options, quint32 samDesired,
                  HKEY *result);
// Reads a value into `data`, which holds *size bytes; *size becomes the
// number of bytes read (or needed, with ERROR_MORE_DATA).
long RegQueryValueEx(HKEY key, const QString &valueName, quint32 *type, QByteArray *data,
                     quint32 *size);
long RegCloseKey(HKEY key);

// Reads value `SubKeyRef` of key `KeyName` under `KeyRoot` into `KeyVal`:
// text values as they are, a trailing NUL dropped, 32-bit numbers as "&h"
// and the hexadecimal forms of their bytes from the last to the first; any
// other type leaves KeyVal as passed. False, with KeyVal empty, when the key
// cannot be opened with KEY_ALL_ACCESS or the value cannot be read.
bool GetKeyValue(HKEY KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal);

// --- the store behind the calls (for tests) ---
void SetValue(HKEY root, const QString &key, const QString &valueName, quint32 type,
              const QByteArray &data);
// A key without write rights cannot be opened with a mask that asks for them.
void SetKeyWritable(HKEY root, const QString &key, bool writable);
void Clear();

} // namespace velk::registry
