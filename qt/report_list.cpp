#include "qt/report_list.h"

#include "qt/shown_text.h"
#include "text/codepage.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <utility>

namespace kinovra {
namespace {

// A scroll bar that repaints only when its look changes. A list that grows by one row at a time
// changes the range again and again while the handle, already at its least length, stays put; and
// each change has the scroll area lay out both its bars.
class LeanScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

    // The scroll area asks for it after every change of the range, to lay out its bars; it
    // depends on the style and the font alone.
    QSize sizeHint() const override
    {
        if (!hint_.isValid())
            hint_ = QScrollBar::sizeHint();
        return hint_;
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutDirectionChange:
            hint_ = QSize();
            break;
        default:
            break;
        }
        return QScrollBar::event(event);
    }

    void sliderChange(SliderChange change) override
    {
        if (change == SliderRangeChange && Look() == shownLook_)
            return;
        QScrollBar::sliderChange(change);
    }

    void paintEvent(QPaintEvent* event) override
    {
        shownLook_ = Look();
        QScrollBar::paintEvent(event);
    }

private:
    // What the drawing depends on besides the widget's size and state: the handle's place and
    // whether either end has been reached.
    struct Appearance
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        friend bool operator==(const Appearance&, const Appearance&) = default;
    };

    Appearance Look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return { style()->subControlRect(
                     QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum() };
    }

    Appearance shownLook_;
    mutable QSize hint_;
};

} // namespace

ReportModel::ReportModel(std::span<const ReportColumn> columnList, QObject* parent)
    : QAbstractTableModel(parent)
    , columns_(columnList.begin(), columnList.end())
{
    Q_ASSERT(columns_.size() <= ReportRows::kColumns);
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.Count();
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(rows_.Cell(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            columns_[static_cast<std::size_t>(index.column())].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ReportColumn& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdU16String(GbkToUtf16(Gbk(column.title)));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int ReportModel::AppendRow()
{
    const int row = rows_.Count();
    beginInsertRows({}, row, row);
    rows_.Append();
    endInsertRows();
    return row;
}

void ReportModel::SetCell(int row, int column, const Text& text)
{
    rows_.Set(row, column, text);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, { Qt::DisplayRole });
}

Text ReportModel::Cell(int row, int column) const
{
    return Text(rows_.Cell(row, column));
}

void ReportModel::Clear()
{
    beginResetModel();
    rows_.Clear();
    endResetModel();
}

ReportList::ReportList(
    std::span<const ReportColumn> columns, QWidget* parent, std::function<void()> onLeftClick)
    : QTableView(parent)
    , rows_(new ReportModel(columns, this))
    , leftClicked_(std::move(onLeftClick))
{
    setModel(rows_);
    // Every row is as tall as the next, so where an appended row lies is a product, not a walk
    // over the rows above it.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setVerticalScrollBar(new LeanScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new LeanScrollBar(Qt::Horizontal, this));
    connect(rows_, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) {
            if (last == rows_->rowCount() - 1)
                RowsAppended(first, last);
            else
                fullLayout_ = true;
        });
}

void ReportList::reset()
{
    fullLayout_ = true;
    QTableView::reset();
}

void ReportList::setRootIndex(const QModelIndex& index)
{
    fullLayout_ = true;
    QTableView::setRootIndex(index);
}

bool ReportList::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        fullLayout_ = true;
        break;
    default:
        break;
    }
    return QTableView::event(event);
}

void ReportList::RowsAppended(int first, int last)
{
    if (appendedFirst_ < 0)
        appendedFirst_ = first;
    appendedLast_ = last;
}

void ReportList::doItemsLayout()
{
    const int first = std::exchange(appendedFirst_, -1);
    const int last = appendedLast_;
    if (std::exchange(fullLayout_, false) || first < 0) {
        QTableView::doItemsLayout();
        return;
    }
    // While the rows overflow the view already, more rows change the vertical scroll bar alone;
    // the view's own layout would also go over the headers and margins that stay as they are.
    if (verticalScrollBar()->maximum() > 0)
        UpdateVerticalScrollBar();
    else
        updateGeometries();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int top = first * rowHeight - verticalHeader()->offset();
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), (last - first + 1) * rowHeight));
}

void ReportList::UpdateVerticalScrollBar()
{
    // As the table view sets it: by whole rows, the last page as many rows as fit; or by pixels.
    const int rowCount = rows_->rowCount();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int viewportHeight = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        const int rowsInView =
            std::clamp(rowHeight > 0 ? viewportHeight / rowHeight : rowCount, 1, rowCount);
        bar->setRange(0, rowCount - rowsInView);
        bar->setPageStep(rowsInView);
    } else {
        bar->setPageStep(viewportHeight);
        bar->setRange(0, rowCount * rowHeight - viewportHeight);
    }
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The release that ends a double click belongs to the click raised already.
    if (event->button() == Qt::LeftButton)
        skipNextRelease_ = true;
}

void ReportList::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || std::exchange(skipNextRelease_, false))
        return;
    const QPoint position = event->position().toPoint();
    if (!viewport()->rect().contains(position))
        return;
    // A single-selection view keeps its selection when a click misses every row.
    if (!indexAt(position).isValid())
        clearSelection();
    leftClicked_();
}

} // namespace kinovra
