/*
 * S() returns one lazily built State that resetState replaces whole; program() returns a single
 * static ProgramVariant.
 */
#include "framework/foundation/state.h"

#include <memory>

namespace fw {
namespace {
std::unique_ptr<State>& holder() {
    static std::unique_ptr<State> s = std::make_unique<State>();
    return s;
}
}  // namespace

State& S() { return *holder(); }
void resetState() { holder() = std::make_unique<State>(); }

ProgramVariant& program() {
    static ProgramVariant v;
    return v;
}

}  // namespace fw
