#pragma once
// The colours the screens paint controls with, as the classic desktop
// shows them.
#include <QColor>

namespace est::color {

inline QColor window() { return QColor(255, 255, 255); }         // edits, grids
inline QColor infoBackground() { return QColor(255, 255, 225); } // tooltip background
inline QColor requiredField() { return infoBackground(); }        // fields that must be filled
inline QColor buttonFace() { return QColor(240, 240, 240); }     // forms, panels, read-only boxes
inline QColor windowText() { return QColor(0, 0, 0); }
inline QColor grayText() { return QColor(109, 109, 109); }
inline QColor validDate() { return QColor(0, 0, 255); }          // a date editor holding a valid date
inline QColor errorText() { return QColor(255, 0, 0); }

} // namespace est::color
