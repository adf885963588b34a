// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/loco_list_window.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/system_reason.h"
#include "core/text_ops.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/qt_text.h"
#include "gui/dialogs/loco_table_model.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/loco_list_handlers.h"
#include "gui/handlers/window_transfer.h"
#include "tasks/outcome_words.h"

namespace {

// Typing is saved once the keys rest this long: the file is written whole each time.
constexpr int kSaveDelayMs = 300;
// The photo label has this fixed size, and pictures are scaled into it keeping their proportions.
// For example, a 480x240 photo scales by min(240/480, 160/240) = 0.5 and shows as 240x120.
constexpr QSize kPhotoSize(240, 160);
// The largest loco number CV 1 and 2 hold as tens and units.
constexpr int kLargestLocoNumber = 99;

// "2026-12-16 09:10  Schreiben  12 CVs" and under it what it changed, one line each.
QString EventText(const TimelineEvent& e) {
    QString text = QtText(StampMinute(e.stamp)) + "  " + QtText(TimelineKindWords(e.kind)) + "  " +
                   QtText(CvCountWords(e.cvs));
    // A read with no changes gets no "keine Änderung" line. A write that changed nothing does, and
    // then each change and any non-empty reason follow on their own lines, indented by four
    // spaces.
    if (e.changes.empty() && e.kind != TimelineKind::Read)
        text += QString::fromUtf8("\n    keine Änderung");
    for (const std::string& change : e.changes) text += "\n    " + QtText(change);
    if (!e.reason.empty()) text += "\n    Grund: " + QtText(e.reason);
    return text;
}

// Returns the widget it was given, so a control can be created, named and stored in one
// expression. The description is set only when one is passed.
template <typename W>
W* Named(W* widget, const char* name, const char* description = nullptr) {
    widget->setAccessibleName(QString::fromUtf8(name));
    if (description) widget->setAccessibleDescription(QString::fromUtf8(description));
    return widget;
}

// The parts Qt adds to a control (scroll bars and their frames, the field's clear button,
// the splitter's handles) and the frames of the layout get names too: a screen reader
// meets each of them as an object of its own, and a nameless one says nothing of itself.
QString ViewName(QWidget* view) {
    // A header gets a name from its orientation, telling column heads from row heads. Any other
    // view lends its own accessible name, so a table's viewport is named as the table.
    if (auto* header = qobject_cast<QHeaderView*>(view))
        return header->orientation() == Qt::Horizontal ? "Spaltenköpfe" : "Zeilenköpfe";
    return view->accessibleName();
}

void NameTheParts(QWidget* window) {
    // Widgets that already have a name are skipped, so the names given in BuildControls stay. Only
    // widgets that exist when this runs are named.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty()) continue;
        const QString object = w->objectName();
        QString name;
        // Scroll bars are recognised by type. Their containers and the viewport are recognised
        // only by the object names Qt gives them.
        if (auto* bar = qobject_cast<QScrollBar*>(w))
            name = bar->orientation() == Qt::Horizontal ? "waagerechte Bildlaufleiste"
                                                        : "senkrechte Bildlaufleiste";
        else if (object == "qt_scrollarea_hcontainer")
            name = "waagerechte Bildlaufleiste";
        else if (object == "qt_scrollarea_vcontainer")
            name = "senkrechte Bildlaufleiste";
        else if (object == "qt_scrollarea_viewport" && w->parentWidget())
            name = ViewName(w->parentWidget());
        else if (qobject_cast<QHeaderView*>(w))
            name = ViewName(w);
        else if (qobject_cast<QSplitterHandle*>(w))
            name = "Trenner zwischen der Liste und der gewählten Lok";
        else if (qobject_cast<QToolButton*>(w) && qobject_cast<QLineEdit*>(w->parentWidget()))
            name = "Suche leeren";
        else if (qobject_cast<QAbstractButton*>(w) && qobject_cast<QTableView*>(w->parentWidget()))
            name = "Alle Loks wählen";
        // A part that fits none of the cases stays without a name.
        if (!name.isEmpty()) w->setAccessibleName(name);
    }
}

QPushButton* Button(QWidget* parent, const char* text) {
    // The button's visible text, "..." included, doubles as its accessible name.
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setAccessibleName(QString::fromUtf8(text));
    return b;
}

}  // namespace

LocoListWindow::LocoListWindow(HandlerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context) {
    setWindowTitle("Lokliste");
    setObjectName("LocoListWindow");
    setAccessibleName("Lokliste");
    model_ = new LocoTableModel(this);
    proxy_ = new LocoSearchProxy(this);
    // The table shows the proxy, which filters and sorts the model's rows. Rows seen in the table
    // must therefore be mapped back through the proxy to reach the model.
    proxy_->setSourceModel(model_);
    saveTimer_ = new QTimer(this);
    // Both timers are single-shot with the same delay, so each restart pushes the pending save
    // back by the full 300 ms.
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kSaveDelayMs);
    reasonTimer_ = new QTimer(this);
    reasonTimer_->setSingleShot(true);
    reasonTimer_->setInterval(kSaveDelayMs);
    // BuildControls connects to model_, proxy_ and both timers, so they must exist first. store_
    // stays empty until Reload fills it.
    BuildControls();
    resize(900, 600);
}

LocoListWindow::~LocoListWindow() {
    // The program ends with the main window, this one still open: what was typed in the
    // last moment is saved too.
    SaveNow();
    // The reason is saved after the fields. Both return early without a store or a shown entry, so
    // a window never opened writes nothing here.
    ReasonEdited();
}

void LocoListWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    // Hidden until Reload finds damaged files. The text is selectable so that their paths can be
    // copied.
    damaged_ = Named(new QLabel(this), "Beschädigte Einträge");
    damaged_->setWordWrap(true);
    damaged_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    damaged_->hide();
    layout->addWidget(damaged_);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QString::fromUtf8("&Suchen:"), this);
    search_ = Named(new QLineEdit(this), "Suchen",
                    "Zeigt nur die Loks, deren Name, Nummer oder Notiz den Text enthält.");
    search_->setClearButtonEnabled(true);
    search_->setPlaceholderText(QString::fromUtf8("Name, Nummer oder Notiz"));
    searchLabel->setBuddy(search_);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);

    auto* splitter = Named(new QSplitter(Qt::Horizontal, this), "Lokliste und gewählte Lok");
    table_ = Named(new QTableView(splitter), "Loks");
    table_->setModel(proxy_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    table_->sortByColumn(-1, Qt::AscendingOrder);  // the store's order until a header is clicked
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    // Widths from the font, not from the rows: measuring 500 rows would slow the opening.
    const QFontMetrics metrics = table_->fontMetrics();
    // Three average character widths of slack are added beside the measured sample texts. The name
    // column is sized to its sample text alone.
    const int padding = 3 * metrics.averageCharWidth();
    table_->setColumnWidth(LocoTableModel::NameColumn, metrics.horizontalAdvance("Rote Diesel 00"));
    table_->setColumnWidth(LocoTableModel::NumberColumn,
                           metrics.horizontalAdvance("Lok") + padding);
    table_->setColumnWidth(LocoTableModel::LastSeenColumn,
                           metrics.horizontalAdvance("2026-12-16 09:10") + padding);
    // The row height is the font's height plus 8 pixels, set as a default so no row has to be
    // measured.
    table_->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);
    table_->setTabKeyNavigation(false);  // Tab leaves the table, the arrows move in it
    // The minimum width is the three sample texts, the padding of the two padded columns, and one
    // more sample text, so the table cannot be squeezed below these.
    table_->setMinimumWidth(metrics.horizontalAdvance("Rote Diesel 00Lok2026-12-16 09:10") +
                            2 * padding + metrics.horizontalAdvance("Rote Diesel, Motor"));
    splitter->addWidget(table_);

    auto* details = Named(new QWidget(splitter), "Gewählte Lok");
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QFormLayout;
    name_ = Named(new QLineEdit(details), "Name");
    number_ = Named(new QSpinBox(details), "Loknummer");
    // The spin box cannot go past 99, the same bound as kLargestLocoNumber.
    number_->setRange(0, kLargestLocoNumber);
    notes_ = Named(new QPlainTextEdit(details), "Notizen");
    // Tab moves on to the next field instead of typing a tab into the notes.
    notes_->setTabChangesFocus(true);
    notes_->setMaximumHeight(90);
    installation_ = Named(new QLineEdit(details), "Einbau", "Welcher Lokfahrtregler, wo er sitzt.");
    fields->addRow(QString::fromUtf8("&Name:"), name_);
    fields->addRow(QString::fromUtf8("&Lok:"), number_);
    fields->addRow(QString::fromUtf8("N&otizen:"), notes_);
    fields->addRow(QString::fromUtf8("&Einbau:"), installation_);
    auto* photoRow = new QHBoxLayout;
    photo_ = Named(new QLabel(details), "Foto");
    photo_->setFixedSize(kPhotoSize);
    photo_->setAlignment(Qt::AlignCenter);
    photo_->setFrameShape(QFrame::StyledPanel);
    pickPhoto_ = Button(details, "Foto wählen...");
    photoRow->addWidget(photo_);
    photoRow->addWidget(pickPhoto_, 0, Qt::AlignTop);
    photoRow->addStretch();
    fields->addRow(QString::fromUtf8("Foto:"), photoRow);
    detailLayout->addLayout(fields);

    auto* timelineLabel =
        new QLabel(QString::fromUtf8("&Verlauf der Lok (neueste zuerst):"), details);
    timelineList_ = Named(new QListWidget(details), "Verlauf der Lok",
                          "Jedes Lesen und Schreiben dieser Lok, neueste zuerst, mit dem, "
                          "was es geändert hat.");
    timelineList_->setWordWrap(true);
    timelineList_->setAlternatingRowColors(true);
    timelineLabel->setBuddy(timelineList_);
    detailLayout->addWidget(timelineLabel);
    detailLayout->addWidget(timelineList_, 1);
    auto* reasonRow = new QHBoxLayout;
    auto* reasonLabel = new QLabel(QString::fromUtf8("&Grund:"), details);
    reason_ =
        Named(new QLineEdit(details), "Grund", "Eine Notiz zum gewählten Eintrag des Verlaufs.");
    reasonLabel->setBuddy(reason_);
    reasonRow->addWidget(reasonLabel);
    reasonRow->addWidget(reason_);
    detailLayout->addLayout(reasonRow);

    auto* eventButtons = new QHBoxLayout;
    restore_ = Button(details, "Diesen Stand wiederherstellen");
    load_ = Button(details, "In das Fenster laden");
    sheet_ = Button(details, "Datenblatt speichern");
    eventButtons->addWidget(restore_);
    eventButtons->addWidget(load_);
    eventButtons->addWidget(sheet_);
    eventButtons->addStretch();
    detailLayout->addLayout(eventButtons);
    splitter->addWidget(details);
    // Both halves of the splitter get equal shares of any extra width.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    allSheets_ = Button(this, "Alle Datenblätter");
    close_ = Button(this, "Schließen");
    bottom->addWidget(allSheets_);
    bottom->addStretch();
    bottom->addWidget(close_);
    layout->addLayout(bottom);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->Search(text);
        // The chosen entry stays chosen while it is shown; else the first one shown.
        if (!table_->selectionModel()->hasSelection() && proxy_->rowCount() > 0)
            table_->selectRow(0);
        // EntryChosen is called directly so the fields empty once no row is shown, whether or not
        // the selection model reported the lost row. It returns early when the id has not changed.
        if (proxy_->rowCount() == 0) EntryChosen();
    });
    // Every change of the table's selection goes through EntryChosen. It ignores a change that
    // leaves the same entry shown.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { EntryChosen(); });
    // textEdited fires only for the user's typing, not for setText, so showing an entry starts no
    // save. The spin box and the notes lack such a signal, hence the QSignalBlocker in ShowFields.
    for (QLineEdit* field : {name_, installation_})
        connect(field, &QLineEdit::textEdited, this, [this] { FieldEdited(); });
    connect(number_, &QSpinBox::valueChanged, this, [this] { FieldEdited(); });
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { FieldEdited(); });
    connect(saveTimer_, &QTimer::timeout, this, [this] { SaveNow(); });
    // The reason is saved after a pause in typing, on Enter, or when the field loses focus.
    // ReasonEdited returns early once the text equals the stored reason, so a later trigger writes
    // nothing.
    connect(reason_, &QLineEdit::textEdited, this, [this] { reasonTimer_->start(); });
    connect(reason_, &QLineEdit::editingFinished, this, [this] { ReasonEdited(); });
    connect(reasonTimer_, &QTimer::timeout, this, [this] { ReasonEdited(); });
    connect(timelineList_, &QListWidget::currentRowChanged, this, [this] { EventChosen(); });
    connect(pickPhoto_, &QPushButton::clicked, this, [this] { PickPhoto(); });
    // The entry and the event are copied into the action by value. It therefore does not depend on
    // timeline_, which Reload and ShowTimeline replace.
    connect(restore_, &QPushButton::clicked, this, [this] {
        const auto entry = ChosenEntry();
        const TimelineEvent* event = ChosenEvent();
        // Nothing happens without both an entry and a timeline point. UpdateButtons keeps the
        // button off in that case anyway.
        if (!entry || !event) return;
        RaiseOnWindow(
            [this, entry = *entry, event = *event] { RestoreLocoState(context_, entry, event); });
    });
    connect(load_, &QPushButton::clicked, this, [this] {
        const auto entry = ChosenEntry();
        const TimelineEvent* event = ChosenEvent();
        if (!entry || !event) return;
        RaiseOnWindow(
            [this, entry = *entry, event = *event] { LoadLocoState(context_, entry, event); });
    });
    connect(sheet_, &QPushButton::clicked, this, [this] {
        // Pending edits are saved first. The entry read next then comes from the model row that
        // SaveEntry replaced, so the sheet shows what was typed.
        SaveNow();
        const auto entry = ChosenEntry();
        if (!entry || !store_) return;
        const TimelineEvent* event = ChosenEvent();
        std::optional<TimelineEvent> chosen;
        if (event) chosen = *event;
        // The optional event is copied into the action, and the pointer passed on points at that
        // copy. It is nullptr when no timeline point is chosen, and the sheet is then saved
        // without one.
        RaiseOnWindow([this, entry = *entry, chosen] {
            SaveLocoSheet(context_, *store_, entry, chosen ? &*chosen : nullptr);
        });
    });
    connect(allSheets_, &QPushButton::clicked, this, [this] {
        // Pending edits reach the store before every sheet is written from it.
        SaveNow();
        if (!store_) return;
        RaiseOnWindow([this] { SaveAllLocoSheets(context_, *store_); });
    });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    // The platform's Find key moves to the search field and selects its text, so typing replaces
    // the old search.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    // Escape closes the window. Closing hides it, and hideEvent then saves the fields and the
    // reason.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Runs last, once every widget, including Qt's scroll bars and headers, exists.
    NameTheParts(this);
    // No store is loaded yet, so every button starts off.
    UpdateButtons();
}

// The list is reloaded before the window shows, so it never appears with stale contents. raise and
// activateWindow bring an already open window to the front.
void LocoListWindow::Open() {
    Reload();
    show();
    raise();
    activateWindow();
}

void LocoListWindow::Reload() {
    // Typed edits are written to the old store before it is replaced. The shown id and the chosen
    // point's stamp are kept so that both can be chosen again afterwards.
    SaveNow();
    const std::string keep = shownId_;
    const TimelineEvent* event = ChosenEvent();
    const std::string keepEvent = event ? event->stamp : std::string();
    // The store is opened afresh on every reload, reading the folder as it is now.
    store_.emplace(LocoStore::Open(LocoFolder(), WindowTaskOptions(context_).historyFolder));
    model_->SetEntries(store_->Entries());
    QStringList damaged;
    for (const DamagedEntry& d : store_->Damaged()) {
        // A failure to read the file is reported in preference to the damage found in its
        // contents.
        const std::string why = d.readFail ? FailureWords(*d.readFail) : d.damage.what;
        damaged << QtText("Beschädigt, nicht geladen: " + d.path + ": " + why);
    }
    damaged_->setText(damaged.join('\n'));
    damaged_->setVisible(!damaged.isEmpty());
    // Cleared so that EntryChosen below always redraws, even when the same entry is chosen again,
    // and shows the reloaded data.
    shownId_.clear();
    // The kept entry is chosen again if it still exists; otherwise the first shown row is chosen.
    // Choose does nothing if the search hides the kept entry.
    if (!keep.empty() && model_->RowOf(keep) >= 0)
        Choose(keep);
    else if (proxy_->rowCount() > 0)
        table_->selectRow(0);
    EntryChosen();
    // The point of the timeline chosen stays chosen when the transfer added newer ones.
    if (shownId_ == keep)
        for (std::size_t i = 0; i < timeline_.events.size(); ++i)
            if (timeline_.events[i].stamp == keepEvent)
                timelineList_->setCurrentRow(static_cast<int>(i));
}

// Null until the first Reload.
const LocoStore* LocoListWindow::Store() const { return store_ ? &*store_ : nullptr; }

std::optional<LocoEntry> LocoListWindow::ChosenEntry() const {
    // The table selects whole rows in single selection, so at most one row is taken. Its proxy row
    // is mapped to the model, since the table's rows are sorted and filtered.
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return model_->Entry(proxy_->mapToSource(rows.first()).row());
}

const TimelineEvent* LocoListWindow::ChosenEvent() const {
    // Unreadable files are listed after the events and have rows but no event. With 3 events and 1
    // unreadable file, row 3 gives nullptr. The pointer stays valid only until timeline_ is
    // replaced.
    const int row = timelineList_->currentRow();
    if (row < 0 || row >= static_cast<int>(timeline_.events.size())) return nullptr;
    return &timeline_.events[static_cast<std::size_t>(row)];
}

void LocoListWindow::Choose(const std::string& id) {
    const int row = model_->RowOf(id);
    // No-op when the id is unknown, or when the search filters its row out and the proxy index is
    // invalid.
    if (row < 0) return;
    const QModelIndex shown = proxy_->mapFromSource(model_->index(row, 0));
    if (shown.isValid()) table_->selectRow(shown.row());
}

void LocoListWindow::EntryChosen() {
    const std::optional<LocoEntry> entry = ChosenEntry();
    const std::string id = entry ? entry->id : std::string();
    // With the same id shown, nothing is redrawn and the fields keep what the user typed.
    if (id == shownId_) return;
    SaveNow();  // the fields still show the entry before
    // shownId_ changes only after the save, so SaveNow writes the old entry. SaveNow, ReasonEdited
    // and UpdateButtons afterwards refer to the new one.
    shownId_ = id;
    ShowFields(entry ? &*entry : nullptr);
    ShowPhoto(entry ? &*entry : nullptr);
    ShowTimeline(entry ? &*entry : nullptr);
    UpdateButtons();
}

void LocoListWindow::ShowFields(const LocoEntry* entry) {
    // Set by the program: none of this is an edit to save.
    const QSignalBlocker b1(name_), b2(number_), b3(notes_), b4(installation_);
    name_->setText(entry ? QtText(entry->name) : QString());
    number_->setValue(entry ? entry->number : 0);
    notes_->setPlainText(entry ? QtText(entry->notes) : QString());
    installation_->setText(entry ? QtText(entry->installation) : QString());
    // Without an entry the fields and the photo button are off, since SaveNow would drop any
    // typing while shownId_ is empty.
    for (QWidget* w :
         std::initializer_list<QWidget*>{name_, number_, notes_, installation_, pickPhoto_})
        w->setEnabled(entry != nullptr);
}

void LocoListWindow::ShowPhoto(const LocoEntry* entry) {
    // The path is empty without an entry or a store. A missing file and one that cannot be read as
    // an image both leave the pixmap null.
    const std::string path = entry && store_ ? store_->PhotoPath(*entry) : std::string();
    const QPixmap pixmap(QtText(path));
    if (path.empty() || pixmap.isNull()) {
        photo_->setPixmap({});
        // The label's text, "Kein Foto" or "Foto nicht lesbar", is also its accessible
        // description, so a screen reader tells the two cases apart.
        photo_->setText(path.empty() ? QString::fromUtf8("Kein Foto")
                                     : QString::fromUtf8("Foto nicht lesbar"));
        photo_->setAccessibleDescription(photo_->text());
        return;
    }
    photo_->setPixmap(pixmap.scaled(kPhotoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    photo_->setAccessibleDescription(QString::fromUtf8("Foto von ") + QtText(entry->name));
}

void LocoListWindow::ShowTimeline(const LocoEntry* entry) {
    // Signals are blocked while the list is refilled, so currentRowChanged cannot call EventChosen
    // for half-built rows. It is called once at the end instead.
    timeline_ = entry && store_ ? LocoTimeline(store_->History(), *entry) : Timeline{};
    const QSignalBlocker blocker(timelineList_);
    timelineList_->clear();
    for (const TimelineEvent& e : timeline_.events) timelineList_->addItem(EventText(e));
    for (const std::string& path : timeline_.unreadable) {
        auto* item = new QListWidgetItem(QtText("Nicht lesbar: " + path), timelineList_);
        // Rows for unreadable files are enabled but not selectable. ChosenEvent treats any such
        // row as no event.
        item->setFlags(Qt::ItemIsEnabled);
    }
    // The first event becomes current when there are events. Otherwise no row is current and the
    // reason field is disabled.
    if (!timeline_.events.empty()) timelineList_->setCurrentRow(0);
    EventChosen();
}

void LocoListWindow::EventChosen() {
    const TimelineEvent* event = ChosenEvent();
    // Showing another point's reason is not an edit, so the field's signals are blocked while its
    // text is set.
    const QSignalBlocker blocker(reason_);
    reason_->setText(event ? QtText(event->reason) : QString());
    reason_->setEnabled(event != nullptr);
    UpdateButtons();
}

// Each edit restarts the wait. Typing "Rote" quickly writes the entry once, 300 ms after the last
// key.
void LocoListWindow::FieldEdited() { saveTimer_->start(); }

void LocoListWindow::SaveNow() {
    // The timer is stopped first, so a save already done here is not repeated when the timer
    // fires.
    saveTimer_->stop();
    if (!store_ || shownId_.empty()) return;
    // The entry is read from the store, not the model, so everything outside the four fields is
    // kept as stored.
    std::optional<LocoEntry> entry = store_->ById(shownId_);
    if (!entry) return;
    LocoEntry edited = *entry;
    edited.name = StdText(name_->text());
    edited.number = number_->value();
    edited.notes = StdText(notes_->toPlainText());
    edited.installation = StdText(installation_->text());
    // Nothing is written unless at least one of the four fields differs from the stored entry.
    if (edited.name == entry->name && edited.number == entry->number &&
        edited.notes == entry->notes && edited.installation == entry->installation)
        return;
    SaveEntry(std::move(edited));
}

void LocoListWindow::SaveEntry(LocoEntry entry) {
    // On failure the model keeps the old entry and the fields keep the typed text. The next
    // SaveNow differs from the store again and retries the save.
    const Result<LocoEntry> saved = store_->Save(std::move(entry));
    if (!saved) {
        context_.dialogs.MessageBox(
            "Lokliste", "Die Lok konnte nicht gespeichert werden: " + store_->PathOf(shownId_) +
                            ": " + FailureWords(saved.Why()));
        return;
    }
    model_->Replace(saved.Value());
}

void LocoListWindow::ReasonEdited() {
    reasonTimer_->stop();
    const TimelineEvent* event = ChosenEvent();
    // The reason can be saved only with a store, a shown entry and a chosen timeline point.
    if (!store_ || shownId_.empty() || !event) return;
    const std::string reason = StdText(reason_->text());
    // Text equal to the stored reason writes nothing. This keeps the timer and editingFinished
    // from saving twice.
    if (reason == event->reason) return;
    const Result<LocoEntry> saved = store_->SetReason(shownId_, event->stamp, reason);
    if (!saved) {
        context_.dialogs.MessageBox(
            "Lokliste", "Der Grund konnte nicht gespeichert werden: " + store_->PathOf(shownId_) +
                            ": " + FailureWords(saved.Why()));
        return;
    }
    // Only the chosen row is patched, not the whole timeline rebuilt, so the current row stays
    // where it is.
    const int row = timelineList_->currentRow();
    timeline_.events[static_cast<std::size_t>(row)].reason = reason;
    timelineList_->item(row)->setText(EventText(timeline_.events[static_cast<std::size_t>(row)]));
}

void LocoListWindow::PickPhoto() {
    // Pending edits are saved first, because SetPhoto's returned entry replaces the model row.
    SaveNow();
    if (!store_ || shownId_.empty()) return;
    const std::string path = context_.dialogs.OpenFileName(
        "Foto der Lok wählen", "", "", "Bilder (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)");
    if (path.empty()) return;
    const Result<LocoEntry> saved = store_->SetPhoto(shownId_, path);
    if (!saved) {
        context_.dialogs.MessageBox("Lokliste", "Das Foto konnte nicht übernommen werden: " + path +
                                                    ": " + FailureWords(saved.Why()) +
                                                    " (nur PNG- und JPEG-Bilder)");
        return;
    }
    model_->Replace(saved.Value());
    // The photo is shown from the entry the store returned, with its new photo path.
    ShowPhoto(&saved.Value());
}

void LocoListWindow::ShowBusy(bool busy) {
    busy_ = busy;
    // A transfer that ended has filed its snapshots: the timeline and the list show them.
    if (!busy && isVisible()) Reload();
    // All event buttons are off while busy is set.
    UpdateButtons();
}

void LocoListWindow::UpdateButtons() {
    // Restore and load need a timeline point, and a sheet needs a shown entry. "Alle Datenblätter"
    // needs any entry in the model, even one hidden by the search. All are off during a transfer.
    const bool entry = !shownId_.empty();
    const bool event = ChosenEvent() != nullptr;
    restore_->setEnabled(event && !busy_);
    load_->setEnabled(event && !busy_);
    sheet_->setEnabled(entry && !busy_);
    allSheets_->setEnabled(model_->rowCount() > 0 && !busy_);
}

void LocoListWindow::RaiseOnWindow(std::function<void()> action) {
    // Actions go through the main window's event gate, so they pass the same gate as that window's
    // own input.
    context_.gate.RaiseAction(std::move(action));
}

void LocoListWindow::hideEvent(QHideEvent* event) {
    // Hiding by the close button, Escape or the window manager saves the fields and the reason.
    // The destructor does the same for a window still open when the program ends.
    SaveNow();
    ReasonEdited();
    QWidget::hideEvent(event);
}
