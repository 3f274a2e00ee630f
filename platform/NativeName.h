#pragma once
// File names as the system holds them: bytes, normally UTF-8. A name that is
// not valid UTF-8 must still reach every file call unchanged, so each byte
// that is not part of a valid sequence becomes a lone surrogate
// U+DC80..U+DCFF in the text and turns back into that same byte on the way
// out. Decoding and encoding again gives the original bytes for every name.
#include <QByteArray>
#include <QString>

QString NativeNameText(const char* bytes, qsizetype size);
inline QString NativeNameText(const QByteArray& bytes) { return NativeNameText(bytes.constData(), bytes.size()); }

QByteArray NativeNameBytes(const QString& text);

// The file URI of an absolute path: "file://" and the name's own bytes,
// percent-encoded (a "/" stays), so a name that is not UTF-8 reaches the
// desktop's programs as the file it names.
QByteArray NativeFileUri(const QString& absolutePath);
