// Sounds: the sound list, the random choice within a category and the play routines.
#pragma once
#include <QString>

namespace fw {

void LoadSoundTable();
QString ChooseSoundInCategory(int category);   // base name; "" when the category is empty
void PlayCorrectSound();
void PlayWrongSound();
void PlayWarningSound();
void PlayLevelBestSound();
void PlayPassSound();
void PlayPersonalBestSound();
void PlayFailSound();
void PlayWrongSound1();   // category 3, counted with the correct and wrong sounds

}  // namespace fw
