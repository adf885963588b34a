// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/loco_table_model.h"

#include "gui/controls/qt_text.h"

namespace {

// Joins name, number and the whole notes with newlines into the one text the proxy filters, so
// name "V 100", number 3 and notes "Motor neu\nLicht" give "V 100\n3\nMotor neu\nLicht", and
// searching for "3" or "licht" both find this row.
QString SearchText(const LocoEntry& e) {
    return QtText(e.name) + '\n' + QString::number(e.number) + '\n' + QtText(e.notes);
}

// The first line of the notes: a table cell shows one line.
QString FirstLine(const std::string& notes) {
    // Without a newline the whole notes are shown, while "abc\ndef" shows only "abc".
    const std::size_t end = notes.find('\n');
    return QtText(end == std::string::npos ? notes : notes.substr(0, end));
}

}  // namespace

// The reset makes the attached views and the proxy drop every index they hold, and the search
// texts are rebuilt inside it so that searchTexts_[i] always belongs to entries_[i].
void LocoTableModel::SetEntries(std::vector<LocoEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    searchTexts_.clear();
    searchTexts_.reserve(entries_.size());
    for (const LocoEntry& e : entries_) searchTexts_.push_back(SearchText(e));
    endResetModel();
}

// The entry and its search text are updated together, and the whole row is reported changed so the
// proxy filters and sorts it again; an unknown id adds no row.
void LocoTableModel::Replace(const LocoEntry& entry) {
    const int row = RowOf(entry.id);
    if (row < 0) return;
    entries_[static_cast<std::size_t>(row)] = entry;
    searchTexts_[static_cast<std::size_t>(row)] = SearchText(entry);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// A linear search, so with two entries of one id the first row wins.
int LocoTableModel::RowOf(const std::string& id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) return static_cast<int>(i);
    return -1;
}

// A flat table: only the invisible root has rows.
int LocoTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int LocoTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LocoTableModel::data(const QModelIndex& index, int role) const {
    // An index past the last row, for example one held from before a reset, gets an empty answer.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const LocoEntry& e = Entry(index.row());
    // The proxy asks for the search text on the name column, but it is answered for any column.
    if (role == SearchRole) return searchTexts_[static_cast<std::size_t>(index.row())];
    // The number sorts as an int, so 10 comes after 9, and name and notes are lowered so that case
    // does not split the order; the stamp sorts as its raw text, not as the shortened cell text.
    if (role == SortRole) {
        switch (index.column()) {
            case NumberColumn:
                return e.number;
            case LastSeenColumn:
                return QtText(e.lastSeen);
            case NotesColumn:
                return QtText(e.notes).toLower();
            default:
                return QtText(e.name).toLower();
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == NumberColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // Any other role gets an empty answer.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case NameColumn:
            return QtText(e.name);
        case NumberColumn:
            return QString::number(e.number);
        case LastSeenColumn:
            // An entry never seen shows "nie" instead of an empty cell.
            return e.lastSeen.empty() ? QString::fromUtf8("nie") : QtText(StampMinute(e.lastSeen));
        case NotesColumn:
            // The cell shows the first line of the notes, while the tooltip shows all of them.
            return role == Qt::ToolTipRole ? QtText(e.notes) : FirstLine(e.notes);
    }
    return {};
}

QVariant LocoTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case NameColumn:
            return QString::fromUtf8("Name");
        case NumberColumn:
            return QString::fromUtf8("Lok");
        case LastSeenColumn:
            return QString::fromUtf8("zuletzt gesehen");
        case NotesColumn:
            return QString::fromUtf8("Notiz");
    }
    return {};
}

// The filter reads SearchRole on the name column, where the joined name, number and notes text
// sits, so one column covers all three; the header sort reads SortRole.
LocoSearchProxy::LocoSearchProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setFilterRole(LocoTableModel::SearchRole);
    setFilterKeyColumn(LocoTableModel::NameColumn);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setSortRole(LocoTableModel::SortRole);
}

// The text is trimmed and matched as a fixed string, not a pattern, so "." or "*" are matched as
// they stand; an empty text shows every row.
void LocoSearchProxy::Search(const QString& text) { setFilterFixedString(text.trimmed()); }
