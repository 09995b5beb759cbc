#include "qt/main_window.h"

#include "program/fatal_error.h"
#include "program/window_definition.h"
#include "qt/report_list.h"
#include "qt/shown_text.h"
#include "qt/window_theme.h"
#include "text/codepage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <array>
#include <functional>
#include <string_view>
#include <utility>

namespace kinovra {
namespace {

using window::ControlDefinition;
using window::ControlKind;

// The window's outer size is its frame and title bar too. On X11 Qt sets the client area, so the
// client size leaves room for a typical frame: 4 pixels at the sides and bottom, a 28-pixel title
// bar.
constexpr int kClientWidth = window::kOuterWidth - 2 * 4;
constexpr int kClientHeight = window::kOuterHeight - 28 - 4;

constexpr Qt::Alignment QtAlignment(window::Alignment alignment)
{
    return alignment == window::Alignment::kCentre ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The report list's columns as the list takes them.
constexpr std::array<ReportColumn, kListColumnCount> kColumns = [] {
    std::array<ReportColumn, kListColumnCount> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const window::ColumnDefinition& column = window::kColumns[i];
        columns[i] = { column.title, column.width, QtAlignment(column.alignment) };
    }
    return columns;
}();

// Where an item whose text is longer than it shows keeps its whole text, as code page 936 bytes.
constexpr int kWholeTextRole = Qt::UserRole;

QString ToQString(const Text& text)
{
    return QString::fromStdU16String(GbkToUtf16(text));
}

Text ToText(const QString& text)
{
    return Utf16ToGbk(text.toStdU16String());
}

QString Literal(std::string_view utf8)
{
    return ToQString(Gbk(utf8));
}

QFont SmallFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(window::kSmallFontPixels);
    font.setWeight(QFont::Weight(window::kSmallFontWeight));
    return font;
}

// The user picks from the list and cannot type. The list holds as many whole rows as fit in the
// dropped-down height with its frame.
class DropDownList : public QComboBox
{
public:
    explicit DropDownList(QWidget* parent)
        : QComboBox(parent)
    {
        setEditable(false);
        // Without a placeholder the first item appended would become the selected one.
        setPlaceholderText(QStringLiteral(" "));
        // The list drops down below the box, as a list of limited height; the style's own choice
        // for non-editable boxes is a menu over the box as tall as all its items.
        setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        // Every item is one line in the box's font, so the list need not measure each of them
        // (the page selector can hold 100,000) before it drops down.
        if (auto* list = qobject_cast<QListView*>(view()))
            list->setUniformItemSizes(true);
    }

    void showPopup() override
    {
        const int rowHeight = view()->sizeHintForRow(0);
        if (rowHeight > 0)
            setMaxVisibleItems(qMax(1, (window::kDroppedHeight - height() - 2) / rowHeight));
        // Items that do not fit scroll, with a scroll bar as a native drop-down list shows.
        view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        QComboBox::showPopup();
    }
};

QWidget* NewDropDownList(const QString& items, QWidget* parent)
{
    auto* box = new DropDownList(parent);
    if (!items.isEmpty())
        box->addItems(items.split(QLatin1Char('\n')));
    return box;
}

QWidget* NewStaticText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Static text takes no clicks: 组合框1 lies partly beneath 标签2 and must stay usable there.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* NewEditBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return box;
}

QWidget* NewPushButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget* NewReportList(QWidget* parent, std::function<void()> onLeftClick)
{
    auto* list = new ReportList(kColumns, parent, std::move(onLeftClick));
    list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setShowGrid(true);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setMinimumSectionSize(0);
    // A row is a line of the list's font with 2 pixels above and below it.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    QPalette colours = list->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    list->setPalette(colours);
    QHeaderView* header = list->horizontalHeader();
    header->setVisible(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    // Narrow columns are clamped to the minimum section size unless it is lowered first.
    header->setMinimumSectionSize(0);
    for (int column = 0; column < static_cast<int>(kColumns.size()); ++column)
        header->resizeSection(column, kColumns[static_cast<std::size_t>(column)].width);
    return list;
}

QWidget* NewGroupBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    // It only frames the content box beneath it: clicks pass through to the box.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// A control of the kind, with its text; onListClick is a report list's left click.
QWidget* NewControl(ControlKind kind, const QString& text, QWidget* parent,
    const std::function<void()>& onListClick)
{
    switch (kind) {
    case ControlKind::kDropDownList:
        return NewDropDownList(text, parent);
    case ControlKind::kStaticText:
        return NewStaticText(text, parent);
    case ControlKind::kEditBox:
        return NewEditBox(parent);
    case ControlKind::kPushButton:
        return NewPushButton(text, parent);
    case ControlKind::kReportList:
        return NewReportList(parent, onListClick);
    case ControlKind::kGroupBox:
        return NewGroupBox(text, parent);
    }
    return nullptr;
}

QString Name(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

template <typename Widget> Widget* ChildNamed(const QWidget& parent, std::string_view name)
{
    return parent.findChild<Widget*>(Name(name), Qt::FindDirectChildrenOnly);
}

} // namespace

MainWindow::MainWindow(WindowHandler pageButtonClicked, WindowHandler listClicked)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , pageButtonHandler_(std::move(pageButtonClicked))
    , listHandler_(std::move(listClicked))
{
    // The window definition's caption, kept byte for byte: two trailing blanks included.
    setWindowTitle(Name(window::kCaption));
    setWindowIcon(QIcon(QStringLiteral(":/kinovra/kinovra.png")));
    setFixedSize(kClientWidth, kClientHeight);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);
    CreateControls();
}

void MainWindow::CreateControls()
{
    const auto listClicked = [this] { RaiseEvent(listHandler_); };
    for (const ControlDefinition& definition : window::kControls) {
        QWidget* control = NewControl(definition.kind, Literal(definition.text), this, listClicked);
        control->setObjectName(Name(definition.name));
        const window::Rect& place = definition.place;
        control->setGeometry(place.left, place.top, place.width, place.height);
        if (definition.smallFont)
            control->setFont(SmallFont());
    }
    组合框1 = ChildNamed<QComboBox>(*this, "组合框1");
    标签2 = ChildNamed<QLabel>(*this, "标签2");
    编辑框2 = ChildNamed<QPlainTextEdit>(*this, "编辑框2");
    组合框2 = ChildNamed<QComboBox>(*this, "组合框2");
    按钮5 = ChildNamed<QPushButton>(*this, "按钮5");
    超级列表框1 = ChildNamed<ReportList>(*this, "超级列表框1");
    标签1 = ChildNamed<QLabel>(*this, "标签1");
    分组框1 = ChildNamed<QGroupBox>(*this, "分组框1");
    connect(按钮5, &QPushButton::clicked, this, [this] { RaiseEvent(pageButtonHandler_); });
}

void MainWindow::Load()
{
    // WindowCreated.
    EnableWindowTheme(window::kWindowThemeStyle);
    if (!ShowCentred())
        FatalRuntimeError(Gbk("载入启动窗口失败。"));
}

bool MainWindow::ShowCentred()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPoint centre = screen->availableGeometry().center();
        move(centre.x() - window::kOuterWidth / 2, centre.y() - window::kOuterHeight / 2);
    }
    show();
    return windowHandle() != nullptr;
}

void MainWindow::RaiseEvent(const WindowHandler& handler)
{
    if (closed_ || !handler)
        return;
    handler(*this);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    closed_ = true;
    QWidget::closeEvent(event);
}

QComboBox* MainWindow::Combo(ComboBoxId combo) const
{
    return combo == ComboBoxId::组合框1 ? 组合框1 : 组合框2;
}

Text MainWindow::ComboText(ComboBoxId combo)
{
    const QComboBox* box = Combo(combo);
    if (closed_ || box->currentIndex() < 0)
        return {};
    const QVariant whole = box->currentData(kWholeTextRole);
    return ToText(
        whole.isValid() ? ToQString(Text(whole.toByteArray().toStdString())) : box->currentText());
}

int MainWindow::AddComboItem(ComboBoxId combo, const Text& text)
{
    if (closed_)
        return -1;
    QComboBox* box = Combo(combo);
    const int index = box->count();
    // An item shows a bounded prefix of its text; one too long for it keeps the whole aside.
    // A character is at least one byte, so a text of no more bytes than that is shown whole.
    if (static_cast<std::size_t>(text.length()) <= kShownUnits) {
        box->addItem(ToQString(text));
    } else {
        box->addItem(ShownText(text.bytes()));
        box->setItemData(index, QByteArray::fromStdString(text.str()), kWholeTextRole);
    }
    return box->count() == index + 1 ? index : -1;
}

int MainWindow::ComboItemCount(ComboBoxId combo)
{
    return closed_ ? 0 : Combo(combo)->count();
}

Text MainWindow::EditText()
{
    if (closed_)
        return {};
    // The box keeps one kind of line end, which reads back as LF.
    return ToText(编辑框2->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

void MainWindow::SetEditText(const Text& text)
{
    if (!closed_)
        编辑框2->setPlainText(ToQString(text));
}

void MainWindow::SetButtonCaption(const Text& text)
{
    if (!closed_)
        按钮5->setText(ToQString(text));
}

void MainWindow::DeleteAllRows()
{
    if (!closed_)
        超级列表框1->Rows().Clear();
}

int MainWindow::InsertRow()
{
    return closed_ ? -1 : 超级列表框1->Rows().AppendRow();
}

bool MainWindow::CellExists(int row, int column) const
{
    const ReportModel& rows = 超级列表框1->Rows();
    return row >= 0 && row < rows.rowCount() && column >= 0 && column < rows.columnCount();
}

void MainWindow::SetCellText(int row, int column, const Text& text)
{
    if (!closed_ && CellExists(row, column))
        超级列表框1->Rows().SetCell(row, column, text);
}

Text MainWindow::CellText(int row, int column)
{
    if (closed_ || !CellExists(row, column))
        return {};
    // Read back as the list shows it: through UTF-16, like every text the window gives.
    return ToText(ToQString(超级列表框1->Rows().Cell(row, column)));
}

int MainWindow::SelectedRow()
{
    if (closed_)
        return -1;
    const QModelIndexList rows = 超级列表框1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool MainWindow::ProcessPendingEvents()
{
    if (closed_)
        return false;
    // A stop that another thread handed over, or that memory running out put off, is shown here,
    // between two operations of the handler.
    StopIfFatalErrorPending();
    // A handler nested inside this call may close the window; nothing of it may be touched
    // afterwards unless it is still there.
    const QPointer<MainWindow> self(this);
    QCoreApplication::processEvents();
    return self && !self->closed_;
}

} // namespace kinovra
