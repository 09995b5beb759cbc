/*
 * Drives the real main window by clicks through the system input queue, with the program's list
 * and details handlers pointed at a loopback sample site that is known to them only by its
 * enciphered address. The fixture builds and shows the window, then finds the selector, button,
 * list and details box by their names. The tests check that the page button fills the selector and
 * the list, and that a row click fills the box.
 */
#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "program/lifetime.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sample_pages.h"
#include "tests/win32/window_driver.h"
#include "text/decipher.h"
#include "tools/sample-site/catalog.h"
#include "win32/main_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <string>
#include <vector>

namespace kinovra {
namespace {

using namespace sample_site;

// Converts UTF-16 to UTF-8 through the system. The buffer allows three bytes per UTF-16 unit,
// which is enough for any text. It is then cut to the byte count returned, and that count is 0 on
// failure.
std::string Utf8(const std::wstring& text)
{
    std::string utf8(text.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
            static_cast<int>(utf8.size()), nullptr, nullptr)));
    return utf8;
}

// The real window after the program's start-up, its handlers pointed at a sample catalogue of the
// test's own, driven by mouse clicks through the system's input queue as a user drives it.
class Browse : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lambdas capture cipher by value, since they outlive SetUp's locals.
        const Text cipher = EncipherText(Text(site_.BaseAddress()));
        ASSERT_TRUE(
            frontEnd_.CreateMainWindow([cipher](WindowControls& ui) { LoadListPage(ui, cipher); },
                [cipher](WindowControls& ui) { ShowTitleDetails(ui, cipher); }));
        frontEnd_.EnableWindowTheme(1);
        ASSERT_TRUE(frontEnd_.ShowMainWindow());
        HWND window = frontEnd_.Window()->Handle();
        // Brought to the front so that the clicks queued through the system land on this window.
        SetForegroundWindow(window);
        selector_ = Control(window, "组合框2");
        button_ = Control(window, "按钮5");
        list_ = Control(window, "超级列表框1");
        box_ = Control(window, "编辑框2");
        Pump();
    }

    // What the list shows in its name column, row by row, once it has counted in every row.
    std::vector<std::string> ListedNames(int rows) const
    {
        // The list may still be filling after a click, so messages are pumped until at least rows
        // are counted. The names then cover every row present, so any extra rows would fail the
        // comparison.
        PumpUntil([this, rows] { return ListView_GetItemCount(list_) >= rows; });
        std::vector<std::string> names;
        for (int row = 0; row < ListView_GetItemCount(list_); ++row) {
            wchar_t text[256] = {};
            ListView_GetItemText(list_, row, kNameColumn, text, 256);
            names.push_back(Utf8(text));
        }
        return names;
    }

    std::vector<std::string> SelectorItems() const
    {
        std::vector<std::string> items;
        for (int item = 0; item < SendMessageW(selector_, CB_GETCOUNT, 0, 0); ++item) {
            wchar_t text[32] = {};
            SendMessageW(selector_, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
            items.push_back(Utf8(text));
        }
        return items;
    }

    static std::vector<std::string> NamesOfPage(int page)
    {
        std::vector<std::string> names;
        // Pages count from 1: page 3 with, say, 20 titles per page covers catalogue places 40 to
        // 59.
        for (int place = (page - 1) * kTitlesPerPage; place < page * kTitlesPerPage; ++place)
            names.push_back(TitleAt(place).name);
        return names;
    }

    Win32FrontEnd frontEnd_;
    // Members are built in declaration order, so frontEnd_ exists before lifetime_ takes it. They
    // are destroyed in reverse order, so lifetime_ ends first.
    Lifetime lifetime_{ frontEnd_ };
    LoopbackServer site_;
    HWND selector_ = nullptr;
    HWND button_ = nullptr;
    HWND list_ = nullptr;
    HWND box_ = nullptr;
};

TEST_F(Browse, PageButtonFillsTheSelectorAndLoadsTheChosenPage)
{
    ASSERT_EQ(WindowText(button_), Wide("初始化"));
    // The first click, with no page chosen, offers every page number and loads page 1, and the
    // caption changes afterwards.
    ClickCentre(button_);
    EXPECT_EQ(SelectorItems(), PageNumbers(1, kListPageCount));
    EXPECT_EQ(SendMessageW(selector_, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(ListedNames(kTitlesPerPage), NamesOfPage(1));
    EXPECT_EQ(WindowText(button_), Wide("跳转"));

    ClickCentre(button_);
    EXPECT_EQ(SelectorItems(), PageNumbers(2, kListPageCount));

    // The selector now starts at page 2, so index 2 is page 3. That is the page the list must then
    // show, while the selector keeps the same items.
    SendMessageW(selector_, CB_SETCURSEL, 2, 0);
    ClickCentre(button_);
    EXPECT_EQ(SelectorItems(), PageNumbers(2, kListPageCount));
    EXPECT_EQ(ListedNames(kTitlesPerPage), NamesOfPage(3));
}

TEST_F(Browse, RowClickShowsTheTitlesFourLines)
{
    ClickCentre(button_);
    RECT row;
    // The name cell of row 4 is clicked at its centre. The box must then hold catalogue place 4's
    // fields in the exact order, labels and spacing the handler writes.
    ListView_GetSubItemRect(list_, 4, kNameColumn, LVIR_BOUNDS, &row);
    Click(list_, { (row.left + row.right) / 2, (row.top + row.bottom) / 2 });
    const Title title = TitleAt(4);
    EXPECT_EQ(Utf8(WindowText(box_)),
        "电影名字：" + title.name + "\r\n图片地址：" + title.poster + " \r\n播放地址： "
            + title.play + " \r\n>" + title.play + "\r\n迅雷下载地址：" + title.magnet);
}

} // namespace
} // namespace kinovra
