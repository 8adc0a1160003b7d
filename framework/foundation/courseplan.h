// The course plan "ステップ指示.txt": the level and the passes of each step, then the end line
// (999 and the number of laps). Read once at start-up when the course is switched on.
#pragma once
#include <QString>

namespace fw {

QString CoursePlanPath();   // DataFolder & "ステップ指示.txt"
// Fills StepLevelTable, StepPassTable, CourseLength and CourseMaxLaps. A missing plan ends the
// program with a message naming the file. Rows past the tables' 100 are not read.
void LoadCoursePlan();

}  // namespace fw
