/*
 * Keeps registry keys and values in one process-wide in-memory store and answers open, query and
 * close calls on it with registry-style error codes. RegOpenKeyEx maps a fresh handle to a key
 * path, RegQueryValueEx reads a value through that handle, and RegCloseKey drops the mapping.
 * GetKeyValue chains the three and turns the bytes read into text. SetValue, SetKeyWritable and
 * Clear fill and empty the store, and key and value names are matched in lower case.
 */
#include "about/registry.h"

#include <QHash>

namespace velk::registry {

namespace {

struct Value {
    quint32 type = 0;
    QByteArray data;
};

struct Key {
    QHash<QString, Value> values;  // by lower-case value name
    bool writable = true;
};

struct Store {
    QHash<QString, Key> keys;      // by root and lower-case key path
    QHash<HKEY, QString> open;     // handle -> key path
    // Handles start at 1 and only grow, and Clear does not reset the counter, so the same handle
    // is never handed out twice.
    HKEY nextHandle = 1;
};

Store &store()
{
    static Store s;
    return s;
}

// Key and value names are compared without regard to case, as the
// registry does.
QString keyPath(HKEY root, const QString &key)
{
    // For example, HKEY_LOCAL_MACHINE with "Software\App" gives "80000002\software\app".
    return QString::number(root, 16) + QLatin1Char('\\') + key.toLower();
}

} // namespace

long RegOpenKeyEx(HKEY root, const QString &subKey, quint32 options, quint32 samDesired,
                  HKEY *result)
{
    Q_UNUSED(options);
    Store &s = store();
    const QString path = keyPath(root, subKey);
    const auto it = s.keys.constFind(path);
    if (it == s.keys.constEnd())
        return ERROR_FILE_NOT_FOUND;
    // Only the write bits are checked. KEY_ALL_ACCESS, which includes them, fails on a key marked
    // read-only, while KEY_QUERY_VALUE alone still opens it.
    if ((samDesired & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) && !it->writable)
        return ERROR_ACCESS_DENIED;
    const HKEY handle = s.nextHandle++;
    s.open.insert(handle, path);
    *result = handle;
    return ERROR_SUCCESS;
}

long RegQueryValueEx(HKEY key, const QString &valueName, quint32 *type, QByteArray *data,
                     quint32 *size)
{
    Store &s = store();
    const auto open = s.open.constFind(key);
    if (open == s.open.constEnd())
        return ERROR_INVALID_HANDLE;
    const Key &k = s.keys[*open];
    const auto v = k.values.constFind(valueName.toLower());
    if (v == k.values.constEnd())
        return ERROR_FILE_NOT_FOUND;
    // The caller's capacity is read before *size is overwritten. With ERROR_MORE_DATA, *type and
    // *size are set but `data` is left alone.
    const quint32 capacity = *size;
    *type = v->type;
    *size = quint32(v->data.size());
    if (quint32(v->data.size()) > capacity)
        return ERROR_MORE_DATA;
    // Only the first bytes are overwritten and the rest of the buffer stays as it was, which is
    // why GetKeyValue keeps just the first KeyValSize bytes.
    data->replace(0, v->data.size(), v->data);
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key)
{
    return store().open.remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

bool GetKeyValue(HKEY KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    HKEY hKey = 0;
    if (RegOpenKeyEx(KeyRoot, KeyName, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }

    QByteArray tmpVal(1024, '\0');
    quint32 KeyValSize = 1024;
    quint32 KeyValType = 0;
    if (RegQueryValueEx(hKey, SubKeyRef, &KeyValType, &tmpVal, &KeyValSize) != ERROR_SUCCESS) {
        KeyVal.clear();
        RegCloseKey(hKey);
        return false;
    }

    // Keep what was read; a NUL at its end is the text's terminator.
    QByteArray kept = tmpVal.left(int(KeyValSize));
    if (!kept.isEmpty() && kept.endsWith('\0'))
        kept.chop(1);

    switch (KeyValType) {
    case REG_SZ:
        KeyVal = QString::fromLocal8Bit(kept);
        break;
    case REG_DWORD: {
        // Bytes from the last to the first, each in hexadecimal without a
        // leading zero.
        QString hex;
        // For example, the bytes 0x2A, 0x00, 0x00, 0x01 are read back as "1", "0", "0" and "2A",
        // giving "&h1002A".
        for (int i = kept.size() - 1; i >= 0; --i)
            hex += QString::number(uchar(kept[i]), 16).toUpper();
        KeyVal = QStringLiteral("&h") + hex;
        break;
    }
    default:
        break;  // other types leave the text as passed
    }
    RegCloseKey(hKey);
    return true;
}

void SetValue(HKEY root, const QString &key, const QString &valueName, quint32 type,
              const QByteArray &data)
{
    // operator[] makes the key on first use, and a value name that differs only in case replaces
    // the old value.
    Key &k = store().keys[keyPath(root, key)];
    k.values.insert(valueName.toLower(), Value{type, data});
}

void SetKeyWritable(HKEY root, const QString &key, bool writable)
{
    store().keys[keyPath(root, key)].writable = writable;
}

void Clear()
{
    store().keys.clear();
    store().open.clear();
}

} // namespace velk::registry
