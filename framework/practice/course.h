// The course of steps as the result screen keeps it: the pupil's position file and the counting of
// a run towards the current step. (The course is switched off in the shipped programs.)
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace practice {

QString StepFilePath();    // DataFolder & "ステップ.dat" (stored form)
// Loads the position of CurrentPupil; a record the file does not reach yet reads as zeros.
void ReadStepRecord();
// Stores the position of CurrentPupil; past the last step a new lap begins (CourseWrapped = 1).
void WriteStepRecord();

// What the course panel shows after a run has been counted. label5 is only set on a try.
struct CourseCaptions {
    QString label3, label4, label6, label5;
    bool setsLabel5 = false;
};
// Counts a run of result t towards the current step (a pass below the level's pass time).
CourseCaptions CountRunTowardsStep(std::int32_t resultTime, std::int32_t passTime);
// The rows of the course list, one per step, the current one starred.
QStringList CourseListRows();

}  // namespace practice
