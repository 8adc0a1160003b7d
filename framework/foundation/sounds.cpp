#include "framework/foundation/sounds.h"

namespace fw {
void LoadSoundTable() {}
QString ChooseSoundInCategory(int) { return {}; }
void PlayCorrectSound() {}
void PlayWrongSound() {}
void PlayWarningSound() {}
void PlayLevelBestSound() {}
void PlayPassSound() {}
void PlayPersonalBestSound() {}
void PlayFailSound() {}
void PlayWrongSound1() {}
}  // namespace fw
