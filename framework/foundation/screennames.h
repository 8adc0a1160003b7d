// The names of the screens, as the forms are called. Every screen is loaded, shown and unloaded by
// one of these names, never by a literal: a name the program did not register stops it loudly
// (plat::setMissingFormHandler).
#pragma once
#include <QLatin1StringView>

namespace fw::screen {

inline constexpr QLatin1StringView Firstfrm{"Firstfrm"};        // the splash
inline constexpr QLatin1StringView BASEFRM{"BASEFRM"};          // the backdrop behind a run
inline constexpr QLatin1StringView frmver{"frmver"};            // the version box
inline constexpr QLatin1StringView namesel{"namesel"};          // signing in
inline constexpr QLatin1StringView seisekitime1{"seisekitime1"};  // the level board
inline constexpr QLatin1StringView MainFrm{"MainFrm"};          // the drill of the program
inline constexpr QLatin1StringView FrmSyuuryou{"FrmSyuuryou"};  // the result of a run
inline constexpr QLatin1StringView FrmData{"FrmData"};          // the record editor
inline constexpr QLatin1StringView FrmTimeData{"FrmTimeData"};  // the criteria editor
inline constexpr QLatin1StringView FormPrint0{"FormPrint0"};    // the worksheet menu
inline constexpr QLatin1StringView frmPrint{"frmPrint"};        // the worksheet page
inline constexpr QLatin1StringView FrmVideo{"FrmVideo"};        // the explanation video

inline constexpr QLatin1StringView all[] = {Firstfrm, BASEFRM,     frmver,  namesel,    seisekitime1, MainFrm,
                                            FrmSyuuryou, FrmData, FrmTimeData, FormPrint0, frmPrint, FrmVideo};

}  // namespace fw::screen
