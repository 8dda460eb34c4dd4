// A few typed addresses through the whole program: typed into a page's
// source box, sent by its command and routine, decoded by a stand-in that
// reads queries and form bodies as web back ends do (services_stand_in.py).
// The decoded address must be the one the program holds for what was typed.
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "qt/main_window.h"
#include "qt/program_composition.h"
#include "services/decoded_fields.h"
#include "services/typed_addresses.h"
#include "services_stand_in.h"
#include "temp_folder.h"

namespace tamlo {
namespace {

// Everything that reaches the stand-in: where its records are, and a click
// that sends one address.
class AddressEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn.IsReady()) << "the services' stand-in did not start: " STAND_IN_SERVICES_SCRIPT;
        standIn.SetMode("ok");
        standInDir = standIn.Dir();
        TakeDecodedRequests(standInDir);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Types the address on the page and clicks its button, as a user would;
    // returns what the service decoded and the result box's text.
    std::vector<DecodedRequest> Shorten(int page, const std::string& typed)
    {
        window.Tabs().setCurrentIndex(page - 1);
        Box(2 * page - 1)->setText(QString::fromStdString(typed));
        QTest::mouseClick(Button(page), Qt::LeftButton);
        return TakeDecodedRequests(standInDir);
    }

    QLineEdit* Box(int number)
    {
        return window.findChild<QLineEdit*>(QString::fromUtf8("编辑框") + QString::number(number));
    }
    QPushButton* Button(int number)
    {
        return window.findChild<QPushButton*>(QString::fromUtf8("按钮") + QString::number(number));
    }

    const testing::ServicesStandIn standIn;
    std::string standInDir;
    // The program's own start-up, with its history in a folder of the test's.
    testing::TempFolder historyFolder;
    ProgramComposition program{historyFolder.Path() / "history.sqlite"};
    MainWindow& window = program.Window();
};

struct PageCase {
    int page;
    const char* host;
};

TEST_F(AddressEndToEndTest, EachServiceDecodesWhatWasTyped)
{
    const PageCase pages[] = {{1, "tamlo.cn"}, {2, "dwz.cn"}, {3, "bailu.cn"}};
    int rows = 0;
    for (const TypedAddress& row : TypedAddresses()) {
        if (!row.throughWindow) {
            continue;
        }
        ++rows;
        for (const PageCase& page : pages) {
            SCOPED_TRACE(row.name + " on page " + std::to_string(page.page));
            const std::vector<DecodedRequest> requests = Shorten(page.page, row.typed);
            ASSERT_EQ(requests.size(), 1U);
            EXPECT_EQ(requests[0].host, page.host);
            const DecodedFields expected{{"url", row.address}};
            EXPECT_EQ(requests[0].standard, expected);
            EXPECT_EQ(requests[0].semicolon, expected);
            EXPECT_EQ(Box(2 * page.page)->text().toStdString(), "http://" + std::string(page.host) + "/ok");
        }
    }
    EXPECT_GE(rows, 3);
}

}  // namespace
}  // namespace tamlo
