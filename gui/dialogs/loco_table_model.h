// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Lokliste as a table: one row an entry, in the store's order, with the columns Name,
// Lok, zuletzt gesehen and Notiz; and the proxy that the search field filters and the
// headers sort.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <string>
#include <vector>

#include "files/loco_entry.h"

class LocoTableModel : public QAbstractTableModel {
  public:
    enum Column { NameColumn, NumberColumn, LastSeenColumn, NotesColumn, ColumnCount };
    // Name, number and the whole notes as one text, which the search looks through.
    static constexpr int SearchRole = Qt::UserRole + 1;
    // What a column sorts by: the number as a number, the stamp as it stands.
    static constexpr int SortRole = Qt::UserRole + 2;

    explicit LocoTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void SetEntries(std::vector<LocoEntry> entries);
    // The entry's row changes to what it now holds; nothing for an id not listed.
    void Replace(const LocoEntry& entry);
    const LocoEntry& Entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    // The row of the entry with this id, or -1.
    int RowOf(const std::string& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<LocoEntry> entries_;
    // The search text of each row, made once when the row changes: filtering as one types
    // then compares texts and builds none.
    std::vector<QString> searchTexts_;
};

// Filters the rows whose name, number or notes hold the search text, ignoring case.
class LocoSearchProxy : public QSortFilterProxyModel {
  public:
    explicit LocoSearchProxy(QObject* parent = nullptr);
    void Search(const QString& text);
};
