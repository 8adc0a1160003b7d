#include "framework/foundation/datafiles.h"
#include "framework/foundation/state.h"

#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace fw {

// A start-up file that cannot be read ends the program before anything is written: the message
// names the file so that the teacher knows what to put back.
[[noreturn]] void endForFile(const QString& text, const QString& nativePath) {
    plat::msgBox(text + QStringLiteral("\r\n") + nativePath, QStringLiteral("注意"));
    plat::endProgram(1);
}

std::int32_t WholeNumber(const QString& item) {
    // Read into a whole number as the original did: rounded half to even, but kept within the type
    // where the original stopped with an overflow.
    const double v = std::nearbyint(plat::Val(item));
    if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

QByteArray StartupFileBytes(const QString& storedPath) {
    const QString native = plat::resolve(storedPath);
    if (auto bytes = plat::readFileBytes(native)) return *bytes;
    if (QFileInfo(native).isFile())
        endForFile(QStringLiteral("ファイルを読めません。"), native);
    endForFile(QStringLiteral("ファイルがありません。"), native);
}

void OpenStartupFile(plat::ItemReader& reader, const QString& storedPath) {
    reader = plat::ItemReader(StartupFileBytes(storedPath));
}

QString DataFilePath(const QString& stem, const QString& extension) {
    const auto& st = S();
    const QString unit = program().ContentMode != 0 ? QString::number(st.settings.ContentNo) : QString();
    return st.folders.DataFolder + stem + unit + extension;
}

}  // namespace fw
