#pragma once

#include "catalog/window_controls.h"
#include "program/report_rows.h"
#include "text/text.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace kinovra {

// A column of the report list: its title (UTF-8), width in pixels and text alignment.
struct ReportColumn
{
    std::string_view title;
    int width;
    Qt::Alignment alignment;
};

// The rows of the report list, as a table model over ReportRows.
class ReportModel : public QAbstractTableModel
{
public:
    // Keeps a copy of columns, at most five of them.
    ReportModel(std::span<const ReportColumn> columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The display role gives ShownText of the cell: no more than kShownUnits units of it.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Appends a row of empty cells; its index.
    int AppendRow();
    // Row and column must exist. Keeps a copy of text's bytes.
    void SetCell(int row, int column, const Text& text);
    // The cell's whole text as given; row and column must exist.
    Text Cell(int row, int column) const;
    void Clear();

private:
    std::vector<ReportColumn> columns_;
    ReportRows rows_;
};

// The report list 超级列表框1: a table view over a ReportModel of its own. onLeftClick runs after
// each left click in the row area, once the view has settled the selection: right away, as a
// button's click does. Raised later from a posted event, it could start inside the wait for an HTTP
// request, which lets posted events through.
class ReportList : public QTableView
{
public:
    ReportList(
        std::span<const ReportColumn> columns, QWidget* parent, std::function<void()> onLeftClick);

    ReportModel& Rows() { return *rows_; }
    const ReportModel& Rows() const { return *rows_; }

    // After rows appended at the end and nothing else, only the scroll bars and the appended
    // rows that lie in sight are brought up to date; any other change lays out and repaints the
    // whole view, as a table view does.
    void doItemsLayout() override;
    void reset() override;
    void setRootIndex(const QModelIndex& index) override;

protected:
    bool event(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RowsAppended(int first, int last);
    void UpdateVerticalScrollBar();

    ReportModel* rows_;
    std::function<void()> leftClicked_;
    bool skipNextRelease_ = false;
    // The rows appended since the last layout, first to last; first is -1 when none were.
    int appendedFirst_ = -1;
    int appendedLast_ = -1;
    // Set by any change other than an append that has the view lay out its items.
    bool fullLayout_ = false;
};

} // namespace kinovra
