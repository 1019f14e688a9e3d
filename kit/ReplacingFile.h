#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A file written in full or not at all: the bytes go into a temporary file
// beside `path`, which replaces `path` only when commit() succeeds. Until
// then, and whenever a step fails, whatever was at `path` stays as it was.
//
// Every write reaches the file system at once, so a failure (a full disk,
// say) is seen by the write that meets it. A buffered QSaveFile would meet it
// only while commit() flushes its buffer, and commit() would then still
// replace the old file with the incomplete new one.
class ReplacingFile
{
public:
    explicit ReplacingFile(const QString &path);
    // Drops what was written unless it has been committed.
    ~ReplacingFile() = default;

    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Each step returns false, with errorString(), when it fails.
    bool open();
    // All of `bytes` or a failure: a short write is carried on until the file
    // system names the reason it stopped.
    bool write(QByteArrayView bytes);
    bool commit();

    QString errorString() const { return m_file.errorString(); }
    // The path the file replaces.
    QString fileName() const { return m_file.fileName(); }

private:
    QSaveFile m_file;
};
