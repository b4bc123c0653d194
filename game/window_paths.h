#pragma once

#include <QString>

namespace game {

// The window definitions, embedded as resources by the assets library.
inline const QString kVarnokDefinition = QStringLiteral(":/assets/varnok.frm");
inline const QString kFrmNewDefinition = QStringLiteral(":/assets/frm_new.frm");

} // namespace game
