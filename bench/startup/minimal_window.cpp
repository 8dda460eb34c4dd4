// The peer of the program's start-up: the plainest Qt window that shows the
// same controls (title, three tabs, the labels, boxes and buttons of the first
// page and the red hint in its CJK face), centred, with nothing behind it.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Tamlo短网址生成器"));
    window.setFixedSize(368, 160);

    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 368, 160);
    for (const char* text : {"Tamlo短网址", "百度短网址", "百路短网址"}) {
        tabs->addTab(new QWidget, QString::fromUtf8(text));
    }
    (new QLabel(QString::fromUtf8("原网址："), &window))->setGeometry(5, 18, 112, 24);
    (new QLineEdit(&window))->setGeometry(5, 40, 344, 24);
    (new QLabel(QString::fromUtf8("短网址："), &window))->setGeometry(5, 64, 64, 16);
    auto* result = new QLineEdit(&window);
    result->setGeometry(5, 89, 344, 24);
    result->setReadOnly(true);
    (new QPushButton(QString::fromUtf8("获取短网址"), &window))->setGeometry(144, 120, 80, 32);

    // The third page's hint, built though hidden, in the face the program asks for.
    auto* hint = new QLabel(QString::fromUtf8("网址开头必须包含\"Http\"!"), &window);
    hint->setGeometry(4, 121, 141, 32);
    QFont hintFont(QStringLiteral("WenQuanYi Micro Hei"));
    hintFont.setPixelSize(12);
    hint->setFont(hintFont);
    QPalette red = hint->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    hint->setPalette(red);
    hint->hide();

    const QRect screen = QApplication::primaryScreen()->geometry();
    window.move(screen.center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
