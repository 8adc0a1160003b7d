// What the sign-in screen's files share.
#pragma once
#include <QString>

namespace practice::detail {

inline const QString kUnitPrompt = QStringLiteral("実施する内容を選びなさい");

}  // namespace practice::detail
