// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/accessible_names.h"

#include <QStringList>

#include "core/settings.h"
#include "editor/controls.h"
#include "gui/controls/qt_text.h"

namespace {

// The name of a control in a row says where in the window it stands, as a sighted user
// reads it off the frame and the labels around it.
struct RoleName {
    // A row without a role gets the empty name, so AccessibleName falls through to the row's text
    // or to no name at all.
    QString operator()(std::monostate) const { return {}; }
    // Points count from zero in the role and from one in speech: point 0 in the step column reads
    // "Motorkennlinie, Punkt 1, Fahrstufe".
    QString operator()(CurveSpin spin) const {
        return QString("Motorkennlinie, Punkt %1, %2")
            .arg(spin.point + 1)
            .arg(spin.column == CurveColumn::Step ? "Fahrstufe" : "Fahrwert");
    }
    // LampOfBit splits the box's bit into its place and whether the lamp is white (W) or red (R).
    QString operator()(LightBox box) const {
        const LightLamp lamp = LampOfBit(box.bit);
        return QString("Lichtmodus %1, %2 %3")
            .arg(box.mode + 1)
            .arg(lamp.white ? "W" : "R")
            .arg(QtText(LightPlaceName(lamp.place)));
    }
    QString operator()(LightPicture picture) const {
        return QString("Lichtmodus %1, Bild %2")
            .arg(picture.mode + 1)
            .arg(picture.side == PictureSide::Left ? "links" : "rechts");
    }
    // Example: index 3 gives 3/2+1 = 2 and 3%2 = 1, so "Funktion 2, Ein in ms".
    QString operator()(FunctionTime time) const {
        // Off and on of function 1 come first, then those of 2 and 3.
        return QString("Funktion %1, %2 in ms")
            .arg(time.index / 2 + 1)
            .arg(time.index % 2 == 0 ? "Aus" : "Ein");
    }
};

}  // namespace

QString AccessibleName(const ControlRow& row) {
    // The first character decides, so an empty text means no own name; the pointer must not be
    // null.
    if (*row.accessibleName) return QString::fromUtf8(row.accessibleName);
    if (QString name = std::visit(RoleName{}, row.role); !name.isEmpty()) return name;
    // Labels and other kinds stay nameless here.
    if (row.kind == ControlKind::PushButton || row.kind == ControlKind::CheckBox)
        return QString::fromUtf8(row.text);
    return {};
}

// The role is unused; the spin boxes' states are read afresh on each call, so the description
// follows every edit.
QString DescribeCurve(const Controls& controls, const ControlRole&) {
    QStringList points;
    for (int k = 0; k < SupportPointCount; ++k)
        points << QString("Punkt %1: Fahrstufe %2, Fahrwert %3")
                      .arg(k + 1)
                      .arg(controls.GetState(StepSpinId(k)))
                      .arg(controls.GetState(ValueSpinId(k)));
    return QString::fromUtf8("Stützpunkte der Motorkennlinie. ") + points.join("; ") + ".";
}

// Both arguments are unused; only TopSpeedStep varies the text.
QString DescribePreview(const Controls&, const ControlRole&) {
    return QString::fromUtf8(
               "Die Motorkennlinie der CV-Liste, verkleinert: Fahrwert über den Fahrstufen "
               "0 bis %1. Ihre Stützpunkte nennt die Seite Motor-Einstellungen.")
        .arg(TopSpeedStep);
}

QString DescribeLightPicture(const Controls& controls, const ControlRole& role) {
    // std::get throws if the role holds anything else, so only rows whose role is a LightPicture
    // may name this describer.
    const LightPicture picture = std::get<LightPicture>(role);
    // The left picture's arrow points to the chimney, the right one's to the cab.
    QString text =
        QString::fromUtf8(picture.side == PictureSide::Left ? "Lok mit Pfeil zum Schornstein."
                                                            : "Lok mit Pfeil zum Führerhaus.");
    QStringList ends;
    const int first = FirstPlaceBeside(picture.side);
    // The same places WatchBoxesBeside watches, so a change to any of these boxes renews this
    // text.
    for (int place = first; place < first + PlacesBesidePicture; ++place) {
        // Any nonzero check box state counts as lit.
        const auto lit = [&](bool white) {
            return controls.GetState(LightBoxId(picture.mode, BitOfLamp({place, white}))) != 0;
        };
        const bool whiteLit = lit(true);
        const bool redLit = lit(false);
        // Example: white checked, red not, gives "weiß"; neither gives "aus".
        const QString lamps = whiteLit && redLit ? QString::fromUtf8("weiß und rot")
                              : whiteLit         ? QString::fromUtf8("weiß")
                              : redLit           ? QString("rot")
                                                 : QString("aus");
        ends << QtText(LightPlaceName(place)) + ": " + lamps;
    }
    // Ends are joined in place order, each as "place: lamps".
    return text + " Lampen " + ends.join(", ") + ".";
}
