#include "ReplacingFile.h"

ReplacingFile::ReplacingFile(const QString &path)
    : m_file(path)
{
}

bool ReplacingFile::open()
{
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool ReplacingFile::write(QByteArrayView bytes)
{
    // A disk that fills up mid-write takes part of the bytes without an
    // error; the next write meets the error and names it.
    while (!bytes.isEmpty()) {
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes = bytes.sliced(written);
    }
    return true;
}

bool ReplacingFile::commit()
{
    return m_file.commit();
}
