// Sounds: the sound list, the random choice within a category and the play routines.
#pragma once
#include <QString>

namespace fw {

// The categories of the sound list a drill may play besides the framework's own (the correct and
// wrong answers, a new personal best, a fail); a drill that does names them in
// program().DrillSoundCategories when it is registered, so that the start-up checks them too.
constexpr int WrongSound1Category = 3;

void LoadSoundTable();
// Once the list is loaded: every category the program plays has a file, and each of its files opens
// as sound; otherwise one "注意" naming the list and what is missing. The program goes on: a sound
// told here plays nothing.
void CheckSoundTable();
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
