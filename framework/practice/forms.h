// The forms of the practice flow, registered with the screens by name.
#pragma once

namespace practice {
void registerSignInForms();   // "namesel"
void registerResultForms();   // "FrmSyuuryou"
void registerReduceDrill();       // "MainFrm" of the reduce-fractions drill
}  // namespace practice
