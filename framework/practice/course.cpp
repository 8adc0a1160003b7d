/*
 * Keeps each pupil's place in the course of steps in a file of 8-byte records, one per pupil, each
 * holding four little-endian 16-bit fields: current step, passes, tries and lap. ReadStepRecord
 * loads CurrentPupil's record into the shared course state and WriteStepRecord stores that state
 * back. CountRunTowardsStep updates the counts after a run, writes them through WriteStepRecord
 * and returns the captions for the course panel. CourseListRows turns the step tables into list
 * rows. Everything works on fw::S().course and the current pupil.
 */
#include "framework/practice/course.h"

#include "framework/foundation/results.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/screens.h"

#include <QtEndian>
#include <array>

namespace practice {

namespace {

// Four 16-bit fields, in the order that both read and write use: step, passes, tries, lap.
constexpr int StepRecordSize = 8;

// R2: a number right-aligned in two characters (a longer one keeps its last two).
QString r2(int x) { return (QStringLiteral("  ") + QString::number(x)).right(2); }

// Pupil and step numbers index the file and the step tables, so both are checked before use.
bool pupilInRange(int p) { return p >= 1 && p <= fw::MaxPupil; }
bool stepInRange(int i) { return i >= 0 && i <= fw::MaxCourseStep; }

}  // namespace

QString StepFilePath() { return fw::S().folders.DataFolder + QStringLiteral("ステップ.dat"); }

namespace {
// Opens the step file; a link, folder, FIFO or device under its name is not used, and said so.
bool openStepFile(plat::RecordFile& f) {
    if (f.open(StepFilePath(), StepRecordSize)) return true;
    if (fw::IsNotARecordFile(f.lastError()))
        plat::msgBox(fw::NotARecordFileText(plat::resolve(StepFilePath()), f.lastError()), QStringLiteral("注意"));
    return false;
}
}  // namespace

// A default StepRecord is used when the pupil is out of range, when the file cannot be opened or
// locked, or when the read fails.
void ReadStepRecord() {
    auto& st = fw::S();
    auto& c = st.course;
    fw::StepRecord rec;
    const int pupil = st.pupil.CurrentPupil;
    plat::RecordFile f;
    std::array<char, StepRecordSize> buf{};
    // Short-circuit order: the file is opened only for a valid pupil, and locked only once it is
    // open.
    if (pupilInRange(pupil) && openStepFile(f) && f.lockShared()) {
        if (f.read(pupil, buf.data())) {
            rec.CurrentStep = qFromLittleEndian<qint16>(buf.data());
            rec.StepPasses = qFromLittleEndian<qint16>(buf.data() + 2);
            rec.StepTries = qFromLittleEndian<qint16>(buf.data() + 4);
            rec.CourseLap = qFromLittleEndian<qint16>(buf.data() + 6);
        }
        f.unlock();
    }
    c.StepRecordBuffer = rec;
    // A stored step of 0 means no position yet, so the pupil starts at step 1.
    c.CurrentStep = rec.CurrentStep == 0 ? 1 : rec.CurrentStep;
    c.StepPasses = rec.StepPasses;
    c.StepTries = rec.StepTries;
    c.CourseLap = rec.CourseLap;
    // With CourseMaxLaps 3, a stored lap of 3 marks the course as finished.
    c.CourseFinished = c.CourseLap >= c.CourseMaxLaps ? 1 : 0;
}

void WriteStepRecord() {
    auto& st = fw::S();
    auto& c = st.course;
    // Passing the last step starts a new lap. With CourseLength 10 and CurrentStep 11, the lap
    // goes up by one, the step becomes 1 and CourseWrapped is set for CountRunTowardsStep to read
    // and clear.
    if (c.CurrentStep > c.CourseLength) {
        c.CourseWrapped = 1;
        ++c.CourseLap;
        c.CurrentStep = 1;
    }
    fw::StepRecord rec;
    rec.CurrentStep = std::int16_t(c.CurrentStep);
    rec.StepPasses = std::int16_t(c.StepPasses);
    rec.StepTries = std::int16_t(c.StepTries);
    rec.CourseLap = std::int16_t(c.CourseLap);
    // The buffer is updated even for an out-of-range pupil; only the file write is skipped.
    c.StepRecordBuffer = rec;
    const int pupil = st.pupil.CurrentPupil;
    if (!pupilInRange(pupil)) return;
    std::array<char, StepRecordSize> buf{};
    qToLittleEndian<qint16>(rec.CurrentStep, buf.data());
    qToLittleEndian<qint16>(rec.StepPasses, buf.data() + 2);
    qToLittleEndian<qint16>(rec.StepTries, buf.data() + 4);
    qToLittleEndian<qint16>(rec.CourseLap, buf.data() + 6);
    plat::RecordFile f;
    if (!openStepFile(f) || !f.lockExclusive()) return;
    // Records below this pupil's that the file does not reach yet are written as zeros.
    const std::array<char, StepRecordSize> zero{};
    // If the file holds 3 records and the pupil is 6, records 4 and 5 are written as zeros before
    // record 6.
    for (std::int64_t n = f.count() + 1; n < pupil; ++n) f.write(n, zero.data());
    f.write(pupil, buf.data());
    // Synced before unlocking, while the exclusive lock is still held.
    f.sync();
    f.unlock();
}

// A run passes only when t is strictly below passTime. When the step is out of range, needed is 0,
// so any run advances the step.
CourseCaptions CountRunTowardsStep(std::int32_t t, std::int32_t passTime) {
    auto& c = fw::S().course;
    CourseCaptions out;
    if (t < passTime) ++c.StepPasses;
    const int needed = stepInRange(c.CurrentStep) ? c.StepPassTable[c.CurrentStep] : 0;
    // With needed 3 and two earlier passes, a third pass advances the step and resets passes and
    // tries to 0.
    if (c.StepPasses >= needed) {
        ++c.CurrentStep;
        c.StepPasses = 0;
        c.StepTries = 0;
        WriteStepRecord();
        // CourseWrapped is set only when WriteStepRecord wrapped the step, so a lap caption
        // replaces the step caption, label3 and label4 stay empty, and the flag is cleared here.
        if (c.CourseWrapped == 0) {
            out.label3 = QStringLiteral("合格");
            out.label6 = QStringLiteral("ステップ%1合格").arg(c.CurrentStep - 1);
            const int next = stepInRange(c.CurrentStep) ? c.StepPassTable[c.CurrentStep] : 0;
            out.label4 = QStringLiteral("%1回").arg(next);
        } else {
            out.label6 = QStringLiteral("%1周目合格").arg(c.CourseLap);
            c.CourseWrapped = 0;
        }
    } else {
        // A try is counted only when the step did not advance. Only this branch sets label5.
        ++c.StepTries;
        WriteStepRecord();
        out.label6 = QStringLiteral("ステップ%1").arg(c.CurrentStep);
        out.label3 = QStringLiteral("%1回").arg(c.StepPasses);
        out.label4 = QStringLiteral("%1回").arg(needed);
        out.label5 = QStringLiteral("%1回").arg(c.StepTries);
        out.setsLabel5 = true;
    }
    return out;
}

QStringList CourseListRows() {
    const auto& c = fw::S().course;
    QStringList rows;
    // Stops at CourseLength or at the table bound, whichever comes first.
    for (int i = 1; i <= c.CourseLength && stepInRange(i); ++i) {
        const QString level = r2(c.StepLevelTable[i]);
        const QString needed = r2(c.StepPassTable[i]);
        const bool current = i == c.CurrentStep;
        // Only the first row spells out "ステップ" and "レベル". Later rows use full-width blanks of the
        // same width so the columns line up, and the current step is led by "＊".
        QString row = i == 1 ? (current ? QStringLiteral("＊ステップ") : QStringLiteral("　ステップ")) + r2(i) +
                                   QStringLiteral(" レベル") + level
                             : (current ? QStringLiteral("＊　　　　") : QStringLiteral("　　　　　")) + r2(i) +
                                   QStringLiteral(" 　　　") + level;
        // The current row shows passes so far out of the number needed. Other rows show only the
        // number needed.
        if (current)
            row += QStringLiteral("  ") + r2(c.StepPasses) + u'/' + needed + QStringLiteral("回＊");
        else
            row += QStringLiteral("     ") + needed + QStringLiteral("回");
        rows << row;
    }
    return rows;
}

}  // namespace practice
