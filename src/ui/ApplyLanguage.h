#pragma once

class QWidget;

namespace gravo {
class Session;
}

namespace gravo::language {

// Translates a window from the Manager file: its font, its caption (tag 1) and
// each owned component's caption (tag bit 1) and hint (tag bit 2), keyed by the
// component's name in the window's section. The tag is the dynamic property "tag".
// Captions are left alone unless the language has a Manager file; the window's
// locale (calendars, date pickers) and Qt's own texts follow the language always.
void ApplyLanguage(QWidget* window, const Session& s);

} // namespace gravo::language
