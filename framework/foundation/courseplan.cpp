#include "framework/foundation/courseplan.h"

#include "framework/foundation/datafiles.h"
#include "framework/foundation/state.h"
#include "platform/text.h"

#include <cmath>

namespace fw {
namespace {

constexpr int EndLineMark = 999;

int WholeItem(const QString& item) {
    const double v = std::nearbyint(plat::Val(item));
    return v > 32767 ? 32767 : v < -32768 ? -32768 : int(v);
}

}  // namespace

QString CoursePlanPath() { return S().folders.DataFolder + QStringLiteral("ステップ指示.txt"); }

void LoadCoursePlan() {
    auto& c = S().course;
    plat::ItemReader r;
    OpenStartupFile(r, CoursePlanPath());
    c.StepLevelTable.fill(0);
    c.StepPassTable.fill(0);
    int i = 0;
    // The tables end at row 100; a longer plan is cut there rather than written past them.
    while (!r.atEnd() && i < MaxCourseStep) {
        ++i;
        c.StepLevelTable[i] = WholeItem(r.nextText());
        c.StepPassTable[i] = WholeItem(r.nextText());
    }
    // The end line is not a step; a plan without one leaves no laps, so every course counts as done.
    c.CourseLength = std::max(0, i - 1);
    c.CourseMaxLaps = 0;
    const int end = c.CourseLength + 1;
    if (end <= MaxCourseStep && c.StepLevelTable[end] == EndLineMark) c.CourseMaxLaps = c.StepPassTable[end];
}

}  // namespace fw
