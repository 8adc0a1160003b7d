#include "framework/foundation/helpers.h"

namespace fw {
QString GradeMark(int) { return {}; }
std::optional<int> GradeInSelectedGroup(int, const QString&) { return std::nullopt; }
int GreatestCommonDivisor(int a, int) { return a; }
}  // namespace fw
