/*
 * Runs the real main window, with the list-page and title-details handlers, against a loopback
 * sample site, and drives it by clicks as a user would. The fixture builds and loads the window,
 * then finds the selector, button, list and text box by object name. Each test compares what these
 * controls show with the sample catalog's own data.
 */
#include "catalog/list_page.h"
#include "catalog/title_details.h"
#include "qt/main_window.h"
#include "tests/support/loopback_server.h"
#include "tests/support/program_run.h"
#include "tests/support/sample_pages.h"
#include "tests/support/window_driver.h"
#include "text/decipher.h"
#include "tools/sample-site/catalog.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kinovra {
namespace {

using namespace sample_site;

// The real window after the program's start-up, its handlers pointed at a sample catalog of the
// test's own, driven by mouse clicks through the window system as a user drives it.
class Browse : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both handlers capture the site's base address in enciphered form, which is the form
        // LoadListPage and ShowTitleDetails are given.
        const Text cipher = EncipherText(Text(site_.BaseAddress()));
        window_ =
            std::make_unique<MainWindow>([cipher](WindowControls& ui) { LoadListPage(ui, cipher); },
                [cipher](WindowControls& ui) { ShowTitleDetails(ui, cipher); });
        window_->Load();
        selector_ = Control<QComboBox>(*window_, "组合框2");
        button_ = Control<QPushButton>(*window_, "按钮5");
        list_ = Control<QTableView>(*window_, "超级列表框1");
        box_ = Control<QPlainTextEdit>(*window_, "编辑框2");
        // An assertion failing in SetUp ends the test before any step uses a null control.
        ASSERT_TRUE(selector_ && button_ && list_ && box_);
    }

    void TearDown() override
    {
        window_->close();
        window_.reset();
    }

    // Builds the expected names for one page from catalog places (page-1)*kTitlesPerPage up to
    // page*kTitlesPerPage exclusive; with 20 per page, page 3 gives places 40 to 59.
    static std::vector<std::string> NamesOfPage(int page)
    {
        std::vector<std::string> names;
        for (int place = (page - 1) * kTitlesPerPage; place < page * kTitlesPerPage; ++place)
            names.push_back(TitleAt(place).name);
        return names;
    }

    // Declared first, so it is constructed before the site and window and destroyed after them.
    TestApplication application_;
    LoopbackServer site_;
    std::unique_ptr<MainWindow> window_;
    QComboBox* selector_ = nullptr;
    QPushButton* button_ = nullptr;
    QTableView* list_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
};

TEST_F(Browse, PageButtonFillsTheSelectorAndLoadsTheChosenPage)
{
    // The first click initialises the list and then changes the button's text.
    ASSERT_EQ(button_->text(), Q("初始化"));
    ClickCentre(button_);
    EXPECT_EQ(SelectorItems(*selector_), PageNumbers(1, kListPageCount));
    EXPECT_EQ(selector_->currentText(), QString());
    EXPECT_EQ(ListedNames(*list_), NamesOfPage(1));
    EXPECT_EQ(button_->text(), Q("跳转"));

    ClickCentre(button_);
    EXPECT_EQ(SelectorItems(*selector_), PageNumbers(2, kListPageCount));

    // The third entry is chosen; the list that follows must be page 3's.
    selector_->setCurrentIndex(2);
    ClickCentre(button_);
    EXPECT_EQ(SelectorItems(*selector_), PageNumbers(2, kListPageCount));
    EXPECT_EQ(ListedNames(*list_), NamesOfPage(3));
}

TEST_F(Browse, RowClickShowsTheTitlesFourLines)
{
    ClickCentre(button_);
    ClickRow(list_, 4);
    const Title title = TitleAt(4);
    // Only the tail after the magnet prefix is taken, and the expected text is rebuilt from prefix
    // plus tail.
    const std::string magnet = title.magnet.substr(std::string("magnet:?xt=urn").size());
    EXPECT_EQ(box_->toPlainText(),
        Q("电影名字：" + title.name + "\n图片地址：" + title.poster + " \n播放地址： " + title.play
            + " \n>" + title.play + "\n迅雷下载地址：magnet:?xt=urn" + magnet));
}

TEST_F(Browse, MarkupInAPageIsShownAsPlainText)
{
    // The name cell holds markup, and so does the title page's heading.
    site_.SetPage(ListPageTarget(1),
        ListBlockHtml({ "/?m=vod-detail-id-1.html", "<b>x</b>", "剧情片", "2026-05-01" }));
    site_.SetPage("/?m=vod-detail-id-1.html", "<h2><b>x</b></h2> ");
    ClickCentre(button_);
    ASSERT_EQ(ListedNames(*list_), std::vector<std::string>{ "<b>x</b>" });
    ClickRow(list_, 0);
    // The markup must reach the box as literal characters.
    EXPECT_TRUE(box_->toPlainText().startsWith(Q("电影名字：<b>x</b>\n")));
}

} // namespace
} // namespace kinovra
