// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/data_sheet.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "core/controller_geometry.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "render/charts.h"
#include "render/light_picture.h"
#include "sheet/setting_rows.h"

namespace {

// Builds the bold note shown under each page's heading. The ranges text arrives already formatted
// and is placed after "CV". The note tells the reader that such CVs show "–" in the tables and
// that the curve has no point at those steps.
std::string UnknownCvsNote(const std::string& ranges) {
    return "CV " + ranges +
           " sind unbekannt (weder gelesen noch geladen): ihr Wert steht als \u2013, die "
           "Kurve hat an unbekannten Fahrstufen keinen Punkt.";
}

// The page is laid out in tenths of a millimetre: A4 is 2100 x 2970 of them.
constexpr int kDotsPerInch = 254;
// With 254 dots per inch, one unit is 0.1 mm, since an inch is 25.4 mm. The margins leave 1700
// units (170 mm) between kLeft and kRight. The footer line starts 120 units (12 mm) above the
// page's bottom edge at 2970.
constexpr double kLeft = 200, kRight = 1900, kTop = 180, kFooter = 2850;
constexpr double kWidth = kRight - kLeft;
// Pictures that are raster drawings get at least this many pixels per inch of paper.
constexpr int kPrintDpi = 300;

const QColor kRule(190, 190, 190);
const QColor kShade(242, 242, 242);
const QColor kFaint(110, 110, 110);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
QColor Colour(Rgb c) { return QColor(c.r, c.g, c.b); }

// All text uses this one family, sized in points. Qt converts points through the writer's
// resolution, so the sizes do not depend on the tenth-millimetre coordinates.
QFont Font(double points, bool bold = false) {
    QFont font("DejaVu Sans");
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Flat caps end a stroke exactly at its end points. Without them, a thick rule drawn from kLeft to
// kRight would stick out past both margins.
QPen Pen(const QColor& colour, double width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Draws text into a box (wrapped at word breaks) and gives the height it took.
double Write(QPainter& p, const QRectF& box, const QString& text, int flags = Qt::AlignLeft) {
    // Text is measured in a box 10000 high so the wrap is never cut short. It is drawn in a box at
    // least that tall. A caller that passes height 0 gets back exactly the text's height, which it
    // adds to its y.
    const QRectF used = p.boundingRect(QRectF(box.x(), box.y(), box.width(), 10000),
                                       flags | Qt::TextWordWrap, text);
    p.drawText(QRectF(box.x(), box.y(), box.width(), std::max(box.height(), used.height())),
               flags | Qt::TextWordWrap, text);
    return used.height();
}

// Stacks the title, the source line and the date line, then draws a thick rule 25 below them. It
// returns the y 55 below the last line, which is 30 below the rule, where the next block begins.
double Heading(QPainter& p, double y, const QString& title, const std::string& source,
               const std::string& madeOn) {
    p.setPen(Qt::black);
    p.setFont(Font(18, true));
    y += Write(p, QRectF(kLeft, y, kWidth, 0), title);
    // On one line where it can be: a line broken inside a file name reads as two names,
    // and a text search no longer finds it.
    double points = 9;
    p.setFont(Font(points));
    // Each pass lowers the font by half a point, measuring the line unwrapped in a very wide box,
    // and stops at 6 points at the least. A source still too wide at 6 wraps. The shrunk size also
    // carries over to the date line below.
    while (points > 6 &&
           p.boundingRect(QRectF(0, 0, 100000, 1000), 0, Text(source)).width() > kWidth)
        p.setFont(Font(points -= 0.5));
    y += Write(p, QRectF(kLeft, y + 10, kWidth, 0), Text(source)) + 10;
    p.setPen(kFaint);
    y += Write(p, QRectF(kLeft, y + 5, kWidth, 0), Text("Datenblatt erstellt am " + madeOn)) + 5;
    p.setPen(Pen(Qt::black, 4));
    p.drawLine(QPointF(kLeft, y + 25), QPointF(kRight, y + 25));
    return y + 55;
}

// The page count is fixed at 2 because each sheet always draws exactly two pages. In a PDF with
// several locos, each loco's pages are numbered 1 and 2 on their own.
void Footer(QPainter& p, int locoNumber, int page) {
    p.setFont(Font(7));
    p.setPen(kFaint);
    Write(p, QRectF(kLeft, kFooter, kWidth, 0),
          Text("Datenblatt Lok " + NumberText(locoNumber) + " \u00B7 Seite " + NumberText(page) +
               " von 2"),
          Qt::AlignRight);
}

// ------------------------------------------------------------------ the table of settings

struct Column {
    double x, width;
};
// The first three columns are 500, 210 and 300 units wide. The last takes the rest, 1700 − 1010 =
// 690, so the four columns end exactly at kRight.
constexpr Column kColumns[] = {
    {kLeft, 500}, {kLeft + 500, 210}, {kLeft + 710, 300}, {kLeft + 1010, kWidth - 1010}};

double SettingsTable(QPainter& p, double y, const CvImage& image) {
    // Draws one row at the current y and moves y down through the reference capture. A row is as
    // tall as its tallest wrapped cell plus 16, giving 8 above and 8 below. Each cell is inset 10
    // from both edges of its column.
    const auto row = [&](const std::array<QString, 4>& cells, bool header, bool shaded) {
        p.setFont(Font(8, header));
        double height = 0;
        for (std::size_t c = 0; c < cells.size(); ++c)
            height = std::max(
                height, p.boundingRect(QRectF(kColumns[c].x + 10, 0, kColumns[c].width - 20, 10000),
                                       Qt::TextWordWrap, cells[c])
                            .height());
        height += 16;
        if (shaded) p.fillRect(QRectF(kLeft, y, kWidth, height), kShade);
        p.setPen(Qt::black);
        for (std::size_t c = 0; c < cells.size(); ++c)
            Write(p, QRectF(kColumns[c].x + 10, y + 8, kColumns[c].width - 20, 0), cells[c]);
        y += height;
        // A thicker black rule closes the header row; lighter grey rules separate the data rows.
        p.setPen(Pen(header ? Qt::black : kRule, header ? 3 : 1.5));
        p.drawLine(QPointF(kLeft, y), QPointF(kRight, y));
    };
    row({"Einstellung", "CV", "Wert", "Bedeutung"}, true, false);
    // Shading alternates starting with the first data row, which stays white.
    bool shaded = false;
    for (const SettingRow& r : SettingRows(image)) {
        row({Text(r.name), Text(r.cvs), Text(r.values), Text(r.meaning)}, false, shaded);
        shaded = !shaded;
    }
    return y;
}

// ------------------------------------------------------------------ the motor curve

double CurveChart(QPainter& p, double y, const ControllerSettings& settings, const CvImage& image) {
    p.setPen(Qt::black);
    p.setFont(Font(10, true));
    y += Write(p, QRectF(kLeft, y, kWidth, 0), "Motorkennlinie") + 20;

    // X puts step 0 at left and the last step at right. Y puts value 0 at bottom and 255 at top.
    // The plot is 540 high, so value 50 sits about 106 above the bottom axis.
    const double left = kLeft + 130, right = kRight - 30, top = y + 20, bottom = y + 560;
    const auto X = [&](double step) { return left + step * (right - left) / (CurveStepCount - 1); };
    const auto Y = [&](double value) { return bottom - value * (bottom - top) / 255.0; };

    p.setFont(Font(7));
    p.setPen(Pen(kRule, 1.5));
    // Grid lines fall every five steps and every 50 in value. The value labels also mark 0, on the
    // axis itself.
    for (int step = 0; step < CurveStepCount; step += 5)
        p.drawLine(QPointF(X(step), top), QPointF(X(step), bottom));
    for (int value = 50; value <= 250; value += 50)
        p.drawLine(QPointF(left, Y(value)), QPointF(right, Y(value)));
    p.setPen(Qt::black);
    for (int step = 0; step < CurveStepCount; step += 5)
        p.drawText(QRectF(X(step) - 50, bottom + 10, 100, 40), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(step));
    for (int value = 0; value <= 250; value += 50)
        p.drawText(QRectF(left - 110, Y(value) - 20, 95, 40), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(value));
    p.setPen(Pen(Qt::black, 3));
    p.drawLine(QPointF(left, top), QPointF(left, bottom));
    p.drawLine(QPointF(left, bottom), QPointF(right, bottom));

    p.setFont(Font(8));
    p.drawText(QRectF(left, bottom + 50, right - left, 40), Qt::AlignHCenter | Qt::AlignTop,
               "Fahrstufe");
    // The painter is moved to the chart's vertical middle at the left margin and turned by −90
    // degrees, so "Fahrwert" reads upward beside the value labels. Restore undoes the transform
    // for everything drawn after.
    p.save();
    p.translate(kLeft, (top + bottom) / 2);
    p.rotate(-90);
    p.drawText(QRectF(-200, 0, 400, 40), Qt::AlignHCenter | Qt::AlignTop, "Fahrwert");
    p.restore();

    // The curve as the controller holds it, a dot on each of the 51 steps; a step nobody
    // read has no point, and the line breaks there rather than pass through a made-up 0.
    const auto known = [&](int step) { return image.Known(Cv::CurveFirst + step); };
    // A new piece begins only when the current one already has points, so a run of unknown steps
    // leaves a single gap. An empty piece, for example after trailing unknown steps, draws
    // nothing.
    std::vector<QPolygonF> pieces(1);
    for (int step = 0; step < CurveStepCount; ++step) {
        if (!known(step)) {
            if (!pieces.back().isEmpty()) pieces.emplace_back();
            continue;
        }
        pieces.back() << QPointF(X(step), Y(settings.curve[static_cast<std::size_t>(step)]));
    }
    p.setPen(Pen(Colour(ChartColour::Curve), 6));
    // The polylines are drawn first, then a dot on every point. A lone known step between two
    // unknown ones therefore still shows through its dot.
    for (const QPolygonF& piece : pieces) p.drawPolyline(piece);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour(ChartColour::Curve));
    for (const QPolygonF& piece : pieces)
        for (const QPointF& point : piece) p.drawEllipse(point, 7, 7);
    // The support points where a reload of these CVs puts them, as rings around the curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(Colour(ChartColour::SupportDot), 4));
    QString points;
    // Each support step gets a ring only where it is known, but it always appears in the text
    // below as "step: value" or "step: –".
    for (const int step : kSupportPointSteps) {
        const int value = settings.curve[static_cast<std::size_t>(step)];
        if (known(step)) p.drawEllipse(QPointF(X(step), Y(value)), 18, 18);
        points += (points.isEmpty() ? "" : ", ") +
                  QString("%1: %2").arg(step).arg(known(step) ? QString::number(value)
                                                              : Text(kUnknownValue));
    }
    p.setPen(Qt::black);
    p.setFont(Font(8));
    const double below = bottom + 100;
    // Returns a y 10 below the support-point text, which itself starts 100 below the bottom axis
    // to leave room for the step labels and "Fahrstufe".
    return below +
           Write(p, QRectF(kLeft, below, kWidth, 0),
                 QString::fromUtf8("Stützpunkte (Fahrstufe: Fahrwert): ") + points) +
           10;
}

// ------------------------------------------------------------------ the light modes

// The window's raster picture, each pixel a square of `factor` pixels, so a printer gets
// it at print resolution with the edges as sharp as on the screen.
QImage PictureImage(LightPictureVariant variant, int factor) {
    // The picture is drawn at the window's size of 165 × 112, then copied row by row. Each scan
    // line gets three bytes per pixel in r, g, b order.
    Surface surface(165, 112);
    DrawLightModePicture(surface, variant);
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB888);
    for (int y = 0; y < surface.Height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < surface.Width(); ++x) {
            const Rgb c = surface.At(x, y);
            line[3 * x] = c.r;
            line[3 * x + 1] = c.g;
            line[3 * x + 2] = c.b;
        }
    }
    // FastTransformation repeats pixels without blending, so each source pixel becomes a sharp
    // factor × factor block.
    return image.scaled(surface.Width() * factor, surface.Height() * factor, Qt::IgnoreAspectRatio,
                        Qt::FastTransformation);
}

constexpr double kPictureWidth = 250;
// Keeps the 165 : 112 ratio of the raster picture: 250 × 112 / 165 ≈ 169.7.
constexpr double kPictureHeight = kPictureWidth * 112 / 165;
constexpr double kLampsWidth = 70;

// A place's two lamps as the window's boxes stand: white above red, filled when lit.
void Lamps(QPainter& p, double x, double y, int bits, int place) {
    p.setFont(Font(7));
    for (const bool white : {true, false}) {
        const bool lit = LampLit(bits, BitOfLamp({place, white}));
        const double cy = y + (white ? 0 : 55);
        p.setPen(Pen(lit ? Qt::black : kFaint, 2.5));
        p.setBrush(!lit    ? QBrush(Qt::NoBrush)
                   : white ? QBrush(QColor(255, 235, 140))
                           : QBrush(Colour(LightColour::Red)));
        p.drawEllipse(QPointF(x + 18, cy), 13, 13);
        p.setPen(lit ? Qt::black : kFaint);
        p.drawText(QRectF(x + 38, cy - 20, 40, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   white ? "W" : "R");
    }
    p.setBrush(Qt::NoBrush);
}

double LightModes(QPainter& p, double y, const ControllerSettings& settings) {
    p.setPen(Qt::black);
    p.setFont(Font(10, true));
    y += Write(p, QRectF(kLeft, y, kWidth, 0), "Lichtmodi") + 20;
    // For example, 300 × (250 / 254) / 165 ≈ 1.79, which rounds up to 2. The 165-pixel picture
    // then becomes 330 pixels across 0.98 inch, about 335 per inch, never below kPrintDpi.
    const int factor =
        static_cast<int>(std::ceil(kPrintDpi * (kPictureWidth / kDotsPerInch) / 165.0));
    const QImage pictures[2] = {PictureImage(LightPictureVariant::A, factor),
                                PictureImage(LightPictureVariant::B, factor)};
    // A cell holds the mode's title (60), the picture and 30 below it. Two cells stand side by
    // side, each half the page's width.
    const double cellWidth = kWidth / 2, cellHeight = 60 + kPictureHeight + 30;
    for (int g = 0; g < LightModeCount; ++g) {
        // Even modes go in the left column, odd ones in the right. Mode 3, for example, lands in
        // the right column of the second row.
        const double x = kLeft + (g % 2) * cellWidth;
        const double top = y + (g / 2) * cellHeight;
        const int bits = settings.lightModes[static_cast<std::size_t>(g)];
        p.setPen(Qt::black);
        p.setFont(Font(8));
        Write(p, QRectF(x, top, cellWidth - 20, 0), Text(LightModeTitle(g)));
        // As in the window's row: places 0 and 1 flank the left picture, 2 and 3 the right.
        const double row = top + 55, lamps = row + kPictureHeight / 2 - 27;
        double at = x;
        // Each side uses 70 + 250 + 10 + 70 + 15 = 415 units, so both sides fill 830 of the cell's
        // 850.
        for (int side = 0; side < 2; ++side) {
            Lamps(p, at, lamps, bits, 2 * side);
            at += kLampsWidth;
            p.drawImage(QRectF(at, row, kPictureWidth, kPictureHeight), pictures[side]);
            at += kPictureWidth + 10;
            Lamps(p, at, lamps, bits, 2 * side + 1);
            at += kLampsWidth + 15;
        }
    }
    // Moves past two rows of cells, which is the 2 × 2 grid of the four modes.
    y += 2 * cellHeight;
    p.setPen(kFaint);
    p.setFont(Font(7));
    return y + Write(p, QRectF(kLeft, y, kWidth, 0),
                     QString::fromUtf8("Gefüllt: die Lampe leuchtet in diesem Lichtmodus "
                                       "(W weiß, R rot); leer: aus."));
}

// Under the heading of each page where the image does not know every CV: what "–" means.
double UnknownNote(QPainter& p, double y, const CvImage& image) {
    // Collects the CVs the image does not know, in ascending order. When there are none, y is
    // returned unchanged and nothing is drawn.
    std::vector<int> unknown;
    for (int cv = 0; cv < CvCount; ++cv)
        if (!image.Known(cv)) unknown.push_back(cv);
    if (unknown.empty()) return y;
    p.setPen(Qt::black);
    p.setFont(Font(8, true));
    return y + 20 +
           Write(p, QRectF(kLeft, y, kWidth, 0), Text(UnknownCvsNote(RangesText(unknown))));
}

// ------------------------------------------------------------------ page 2

void AllCvs(QPainter& p, double y, const CvImage& image) {
    // For example, with 128 CVs in 8 columns there are 16 rows.
    constexpr int kColumnsOfCvs = 8, kRows = CvCount / kColumnsOfCvs;
    constexpr double kRowHeight = 90, kCellPoints = 7.5;
    // Eight columns of "CV 127 = 255" fit the page's width between its margins only in a
    // smaller font than page 1's, close to each column's rule.
    constexpr double kGridLeft = kLeft, kGridWidth = kWidth, kPad = 12;
    // The 1700 units of width give 212.5 per column.
    const double columnWidth = kGridWidth / kColumnsOfCvs;
    p.setFont(Font(kCellPoints));
    for (int r = 0; r < kRows; ++r) {
        const double top = y + r * kRowHeight;
        if (r % 2 == 1) p.fillRect(QRectF(kGridLeft, top, kGridWidth, kRowHeight), kShade);
        p.setPen(Qt::black);
        // Down each column the CVs follow one another, sixteen to a column.
        for (int c = 0; c < kColumnsOfCvs; ++c) {
            // CVs run down the columns rather than across. With 16 rows, CV 16 heads the second
            // column.
            const int cv = c * kRows + r;
            // TextDontClip lets an entry run past its cell's right edge instead of being cut off.
            p.drawText(
                QRectF(kGridLeft + c * columnWidth + kPad, top, columnWidth - kPad, kRowHeight),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                QString("CV %1 = %2")
                    .arg(cv)
                    .arg(image.Known(cv) ? QString::number(image.Read(cv)) : Text(kUnknownValue)));
        }
    }
    p.setPen(Pen(kRule, 1.5));
    // Rules are drawn only between columns. The thick frame is drawn after them, so it covers the
    // grid's outer edges.
    for (int c = 1; c < kColumnsOfCvs; ++c)
        p.drawLine(QPointF(kGridLeft + c * columnWidth, y),
                   QPointF(kGridLeft + c * columnWidth, y + kRows * kRowHeight));
    p.setPen(Pen(Qt::black, 3));
    p.drawRect(QRectF(kGridLeft, y, kGridWidth, kRows * kRowHeight));
    p.setPen(kFaint);
    p.setFont(Font(8));
    Write(p, QRectF(kGridLeft, y + kRows * kRowHeight + 30, kGridWidth, 0),
          QString::fromUtf8("Alle Werte dezimal, so wie das Fenster („Lokfahrtregler auslesen“) "
                            "oder ravelta-cli read sie liest und „CV-Liste speichern“ sie in "
                            "eine CV-Liste schreibt. Was jede CV bedeutet, steht auf Seite 1."));
}

}  // namespace

namespace {

// Notes and photo under the CVs of page 2, from `y` to the footer.
void LocoNotes(QPainter& p, double y, const SheetLoco& loco) {
    // A photo that fails to load stays null and counts as no photo. With neither notes nor a
    // photo, the function draws nothing.
    QImage photo;
    if (!loco.photoPath.empty()) photo.load(QString::fromStdString(loco.photoPath));
    if (loco.notes.empty() && photo.isNull()) return;
    const double bottom = kFooter - 40;
    // With a photo, it takes the right half less 20, and the notes take the rest less a 40 gap:
    // 830 each. Without one, the notes use the full 1700.
    const double photoWidth = photo.isNull() ? 0 : kWidth / 2 - 20;
    const double textWidth = kWidth - photoWidth - (photo.isNull() ? 0 : 40);
    if (!loco.notes.empty()) {
        p.setPen(Qt::black);
        p.setFont(Font(10, true));
        const double top = y + Write(p, QRectF(kLeft, y, textWidth, 0), "Notiz") + 15;
        p.setFont(Font(9));
        p.save();
        // The clip stops long notes at 40 above the footer instead of letting them run into it.
        p.setClipRect(QRectF(kLeft, top, textWidth, bottom - top));
        Write(p, QRectF(kLeft, top, textWidth, 0), Text(loco.notes));
        p.restore();
    }
    if (!photo.isNull()) {
        // The photo as large as the room allows, its proportions kept.
        const QSizeF room(photoWidth, bottom - y);
        // The photo is scaled up or down to the largest size that fits the room with its
        // proportions kept. It is aligned to the right margin, level with the note's heading.
        QSizeF size = QSizeF(photo.size()).scaled(room, Qt::KeepAspectRatio);
        p.drawImage(QRectF(kRight - size.width(), y, size.width(), size.height()), photo);
    }
}

// One loco's two pages onto the writer; `first` is whether they open the document.
void DrawSheet(QPainter& p, QPdfWriter& writer, const CvImage& image, const SheetSource& source,
               const std::string& madeOn, const SheetLoco& loco, bool first) {
    const ControllerSettings settings = DecodeSettings(image);
    const int number = settings.LocoNumber();
    const std::string sourceLine = SourceLine(source);
    const std::string title = "Lok " + NumberText(number);
    // The loco's own name before its number, where it has one.
    const std::string named =
        !loco.name.empty() && loco.name != title ? loco.name + " \u00B7 " + title : title;
    // The writer already has its first page open. Only sheets after the first start a new page
    // before their page 1.
    if (!first) writer.newPage();
    double y = Heading(p, kTop, Text(named), sourceLine, madeOn);
    y = UnknownNote(p, y, image);
    y = SettingsTable(p, y, image);
    // Gaps of 50 above the chart and 30 above the light modes follow from the y each step returns.
    y = CurveChart(p, y + 50, settings, image);
    LightModes(p, y + 30, settings);
    Footer(p, number, 1);

    writer.newPage();
    y = Heading(p, kTop, Text(named + ": alle " + NumberText(CvCount) + " CVs"), sourceLine,
                madeOn);
    y = UnknownNote(p, y, image);
    AllCvs(p, y, image);
    // The photo and notes start below the CV grid's 16 rows of 90, plus 140 for the explanatory
    // line the grid puts 30 below itself.
    LocoNotes(p, y + 16 * 90 + 140, loco);
    Footer(p, number, 2);
}

std::string SheetsPdf(const std::vector<SheetOfLoco>& sheets,
                      std::chrono::system_clock::time_point madeAt) {
    // An empty result is the same one a caller gets when drawing failed.
    if (sheets.empty()) return {};
    const std::string madeOn = GermanDate(madeAt);
    QByteArray bytes;
    {
        // The PDF is written into memory. The inner block ends the writer and buffer before the
        // bytes are copied out.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // This resolution makes one painter unit 0.1 mm. Zero margins put the coordinate origin at
        // the paper's corner.
        writer.setResolution(kDotsPerInch);
        writer.setTitle(sheets.size() == 1
                            ? Text("Datenblatt Lok " + NumberText(LocoNumber(sheets.front().image)))
                            : Text("Lokliste"));
        writer.setCreator("Ravelta");
        QPainter p;
        // When the painter cannot start on the writer, no bytes are returned.
        if (!p.begin(&writer)) return {};
        p.setRenderHint(QPainter::Antialiasing);
        // Qt would otherwise store the pictures as JPEG, which blurs their one-pixel lines.
        p.setRenderHint(QPainter::LosslessImageRendering);
        bool first = true;
        for (const SheetOfLoco& sheet : sheets) {
            DrawSheet(p, writer, sheet.image, sheet.source, madeOn, sheet.loco, first);
            first = false;
        }
        p.end();
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::string DataSheetPdf(const CvImage& image, const SheetSource& source,
                         std::chrono::system_clock::time_point madeAt, const SheetLoco& loco) {
    // A single sheet is just the one-element case of the multi-sheet PDF.
    return SheetsPdf({SheetOfLoco{image, source, loco}}, madeAt);
}

std::string DataSheetsPdf(const std::vector<SheetOfLoco>& sheets,
                          std::chrono::system_clock::time_point madeAt) {
    return SheetsPdf(sheets, madeAt);
}

Status SaveDataSheet(const std::string& utf8Path, const CvImage& image, const SheetSource& source,
                     std::chrono::system_clock::time_point madeAt) {
    const std::string pdf = DataSheetPdf(image, source, madeAt);
    // An empty PDF becomes a NotDrawn failure before any file is touched. This sheet always has no
    // name, notes or photo, because the default SheetLoco is used.
    if (pdf.empty()) return Failure{FailReason::NotDrawn};
    return WriteFileAtomically(utf8Path, pdf);
}

std::string DataSheetFileName(int locoNumber) {
    // The loco number goes in without padding, as NumberText writes it.
    return "Datenblatt_Lok" + NumberText(locoNumber) + ".pdf";
}
