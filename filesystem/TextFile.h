#pragma once
// Whole-file operations: reading a text file of unknown encoding into a
// string, overwriting a file's content with zeros before it is deleted,
// testing whether a file can be opened for reading, and moving the position
// of an open file. Failures come back as a translated message with the path
// and the system error text.
//
// Encodings recognised on reading, first match wins: a UTF-16 LE, UTF-16 BE
// or UTF-8 byte-order mark; UTF-16 LE or BE without mark (the content tests
// of settings/TextEncoding.h); UTF-8; else each byte as the character of the same
// number (ISO 8859-1).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// True when the file was read; the text is its decoded content (empty for an
// empty file). False with the message in `text` when the file cannot be
// opened (2746) or read (2884); a UTF-8 file holding nothing but its mark
// also gives false, with an empty text. Another process may be reading or
// writing the file meanwhile.
bool XGetFileContentW(const QString& path, QString& text);

// The forms the reading rules tell apart, so that a text can be written back
// in the form it was read in.
enum class TextFileForm { Utf16LE, Utf16LEMark, Utf16BE, Utf16BEMark, Utf8, Utf8Mark, Latin1 };
// The bytes decoded by the rules above (a mark is not part of the text);
// form receives the rule that matched. No bytes are UTF-16LE without mark.
QString DecodeTextFileBytes(const QByteArray& bytes, TextFileForm* form);
// The rule of those above that the bytes match (UTF-16LE without mark for no
// bytes), and the bytes decoded as a form found so.
TextFileForm TextFileFormOf(const QByteArray& bytes);
QString DecodeTextFileBytesAs(const QByteArray& bytes, TextFileForm form);
// The text in that form, its mark first where the form has one. False (and
// no bytes) when ISO 8859-1 cannot hold every character of the text.
bool EncodeTextFileBytes(const QString& text, TextFileForm form, QByteArray& bytes);

// Overwrites every byte of the file with zeros in 8,192-byte blocks and
// flushes them to the disk; with `truncate` the file is then cut to length 0.
// True when all of it was overwritten and synced; on failure false with the
// message in errorText (2746 open, 5086 write or sync); a failed write is not
// followed by the truncation. A failed truncation sets 3770 and leaves the
// result as the writes made it. Symbolic links are refused, never followed:
// the file they point to is not the one being deleted. Fails while another
// process has the file locked.
bool xReplaceFileContentWithZeros(const QString& path, QString& errorText, bool truncate);

// 0 when the file can be opened for reading, -1 when not (errorText then
// holds the system error text; a file another process holds exclusively
// gives error 32).
long xCanOpenFile_W(const QString& path, QString& errorText);

// Moves the position of an open file (method 0 from the start, 1 from the
// current position, 2 from the end). low and high receive the two 32-bit
// halves of the requested distance, then high holds the high half of the new
// position. Returns the low 32 bits of the new position, 0xFFFFFFFF on
// failure (last system error set).
quint32 xSetFilePointerPos(int fd, qint64 position, int moveMethod, qint32& low, qint32& high,
                           const QString& fileName);
