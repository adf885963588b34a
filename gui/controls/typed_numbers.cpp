// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/typed_numbers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/settings.h"
#include "gui/controls/control_table.h"
#include "gui/controls/qt_text.h"

namespace {

// A whole number with an optional sign; digits beyond any box's range saturate rather
// than wrap, so "99999999999" is simply the largest position.
std::optional<std::int64_t> WholeNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    if (i == t.size()) return std::nullopt;
    constexpr std::int64_t kCeiling = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
        value = std::min(kCeiling, value * 10 + (t[i].unicode() - u'0'));
    }
    return negative ? -value : value;
}

int ToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Lower case, no blanks, a point read as the comma the texts use.
QString Folded(const QString& text) {
    QString folded;
    for (const QChar c : text.toLower())
        if (!c.isSpace()) folded += c == u'.' ? u',' : c;
    return folded;
}

std::optional<int> PwmPosition(const QString& text) {
    const QString typed = Folded(text);
    const CvMeaning& pwm = MeaningOfCv(Cv::Pwm);
    for (int k = pwm.min; k <= pwm.max; ++k) {
        const QString shown = Folded(QtText(PwmText(k)));
        // "3,6khz" as shown, or its number alone ("3,6").
        const qsizetype unit = shown.indexOf(u'k') >= 0 ? shown.indexOf(u'k') : shown.indexOf(u'h');
        if (typed == shown || (unit > 0 && typed == shown.left(unit))) return k;
    }
    if (const auto number = WholeNumber(text)) return ToInt(*number);
    return std::nullopt;
}

std::optional<int> MillisecondsPosition(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1String("ms"), Qt::CaseInsensitive)) t.chop(2);
    const auto ms = WholeNumber(t);
    if (!ms) return std::nullopt;
    // Ten milliseconds a step, halves up: 2005 ms is step 201, 2004 ms step 200.
    const std::int64_t shifted = *ms + 5;
    const std::int64_t steps = shifted >= 0 ? shifted / 10 : -((-shifted + 9) / 10);
    return ToInt(steps);
}

}  // namespace

std::optional<int> TypedPosition(ControlId id, const QString& text) {
    const ControlRow* row = FindControlRow(id);
    switch (row ? row->typed : TypedNumber::Whole) {
        case TypedNumber::PwmText:
            return PwmPosition(text);
        case TypedNumber::Milliseconds:
            return MillisecondsPosition(text);
        case TypedNumber::Whole:
            break;
    }
    if (const auto number = WholeNumber(text)) return ToInt(*number);
    return std::nullopt;
}
