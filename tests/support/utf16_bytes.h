// A text's bytes as UTF-16 behind its mark: Excel's "Unicode テキスト" (LE) and other editors' (BE).
#pragma once
#include <QByteArray>
#include <QString>

namespace tsupport {

inline QByteArray utf16Bytes(const QString& s, bool littleEndian) {
    QByteArray b = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : s) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        b.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return b;
}

}  // namespace tsupport
