#include "qt/main_window.h"

#include <climits>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include "app/history_recording.h"
#include "app/window_layout.h"
#include "qt/app_icon.h"
#include "qt/box_text.h"
#include "qt/history_dialog.h"
#include "qt/qr_dialog.h"
#include "qt/show_message.h"
#include "qt/user_text.h"
#include "services/service_routines.h"
#include "services/service_table.h"
#include "services/short_address.h"

namespace tamlo {

namespace {

using Kind = ControlKind;

// Close to the platform's default GUI font of a Chinese desktop (9 pt, 12 px).
QFont ControlFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

// The hint's own face; where it is not installed, another CJK face of the
// same kind stands in.
QFont HintFont()
{
    const QStringList families = QFontDatabase::families();
    QString face = QString::fromUtf8(HintFontFace);
    if (!families.contains(face) && !families.contains(QStringLiteral("Microsoft YaHei"))) {
        face = families.contains(QStringLiteral("WenQuanYi Micro Hei")) ? QStringLiteral("WenQuanYi Micro Hei")
                                                                        : QString();
    }
    QFont font = ControlFont();
    if (!face.isEmpty()) {
        font.setFamilies({face});
    }
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const ControlLayout& layout)
{
    auto* label = new QLabel(QString::fromUtf8(layout.text), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(false);  // draws only its text
    label->setFocusPolicy(Qt::NoFocus);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    // No limit of its own: Qt's default is 32767 characters.
    box->setMaxLength(INT_MAX);
    box->setReadOnly(readOnly);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setFrame(true);
    // Not a tab stop: a box takes the focus by a click.
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // No selection shows while the window is in the background either.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    box->setPalette(palette);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const ControlLayout& layout)
{
    auto* button = new QPushButton(QString::fromUtf8(layout.text), parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The command's view of a page. Guarded pointers: a command that outlives its
// window drops its result.
ShortenPage BoxPage(QLineEdit* sourceBox, QLineEdit* resultBox, ServiceRoutine routine)
{
    return ShortenPage{
        [source = QPointer<QLineEdit>(sourceBox)]() -> std::optional<Text> {
            if (source.isNull()) {
                return std::nullopt;
            }
            return GetBoxText(*source);
        },
        [result = QPointer<QLineEdit>(resultBox)](const Text& text) {
            if (!result.isNull()) {
                SetBoxText(*result, text);
            }
        },
        [](const Text& text, int flags) { ShowMessage(text, flags); },
        std::move(routine),
    };
}

}  // namespace

MainWindow::MainWindow(std::array<ServiceRoutine, ServiceCount> routines)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromUtf8(MainWindowCaption));
    // Where the program gives all its windows their icon, it does so itself
    // (UseThemeIconAfterFirstPaint): not again here, before the first paint.
    if (QApplication::windowIcon().isNull()) {
        setWindowIcon(AppIcon());
    }
    setFixedSize(ClientWidth, ClientHeight);
    setFont(ControlFont());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QString::fromUtf8(TabControlName));
    tabs_->setGeometry(0, 0, ClientWidth, ClientHeight);
    for (const ServiceEntry& service : Services) {
        auto* page = new QWidget(tabs_);
        page->setFocusPolicy(Qt::NoFocus);
        tabs_->addTab(page, QString::fromUtf8(service.displayName));
    }
    // Neither the tab control nor its tabs are tab stops.
    tabs_->setFocusPolicy(Qt::NoFocus);
    tabs_->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Nor are the scroll arrows the tab bar keeps for tabs that do not fit.
    for (QWidget* part : tabs_->findChildren<QWidget*>()) {
        if (part->parentWidget() == tabs_->tabBar()) {
            part->setFocusPolicy(Qt::NoFocus);
        }
    }

    // Created after the tab control, so they lie above it.
    std::array<QLineEdit*, 2 * ServiceCount> boxes{};
    std::array<QPushButton*, ServiceCount> buttons{};
    std::size_t boxCount = 0;
    for (const auto& [name, layout] : PlacedControls(static_cast<int>(ServiceCount))) {
        QWidget* control = nullptr;
        switch (layout.kind) {
        case Kind::Label: control = MakeLabel(this, layout); break;
        case Kind::EditBox:
        case Kind::ReadOnlyBox:
            boxes.at(boxCount) = MakeBox(this, layout.kind == Kind::ReadOnlyBox);
            control = boxes.at(boxCount++);
            break;
        case Kind::Button:
            buttons.at(static_cast<std::size_t>(layout.page - 1)) = MakeButton(this, layout);
            control = buttons.at(static_cast<std::size_t>(layout.page - 1));
            break;
        }
        control->setObjectName(QString::fromStdString(name));
        control->setGeometry(layout.left, layout.top, layout.width, layout.height);
        pageControls_.at(static_cast<std::size_t>(layout.page - 1)).push_back(control);
    }

    auto* hint = findChild<QLabel*>(QString::fromUtf8(MainWindowControls[HintControlIndex].name));
    hint->setFont(HintFont());
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    hint->setPalette(hintPalette);

    for (std::size_t index = 0; index < pages_.size(); ++index) {
        pages_.at(index) = BoxPage(boxes.at(2 * index), boxes.at(2 * index + 1), std::move(routines.at(index)));
        // The page is copied into the command before it starts.
        connect(buttons.at(index), &QPushButton::clicked, this, [this, index] { ShortenCommand(pages_.at(index)); });

        QLineEdit* resultBox = boxes.at(2 * index + 1);
        resultBox->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(resultBox, &QLineEdit::customContextMenuRequested, this, [this, resultBox](const QPoint& at) {
            const std::unique_ptr<QMenu> menu = ResultBoxMenu(*resultBox);
            menu->exec(resultBox->mapToGlobal(at));
        });
    }

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ShowPageControls(index); });
    tabs_->setCurrentIndex(0);
    ShowPageControls(0);

    // Esc closes the window whichever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

std::unique_ptr<QMenu> MainWindow::ResultBoxMenu(QLineEdit& box)
{
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    menu->addSeparator();
    // Only a short address goes on into a QR code: not the fallback text,
    // nor whatever else a reply held.
    if (IsShortAddress(GetBoxText(box))) {
        QAction* qr = menu->addAction(ToQString(UserText::MenuQrCode));
        connect(qr, &QAction::triggered, this, [this, address = box.text()] {
            auto* dialog = new QrDialog(address, this);
            dialog->show();
        });
    }
    if (history_ != nullptr) {
        QAction* history = menu->addAction(ToQString(UserText::MenuHistory));
        connect(history, &QAction::triggered, this, [this] {
            auto* dialog = new HistoryDialog(*history_, recording_->LastRecordingProblem(), this);
            dialog->show();
        });
    }
    return menu;
}

void MainWindow::ShowPageControls(int index)
{
    // Hide first, so no focus lands on a control that is about to go.
    for (std::size_t page = 0; page < pageControls_.size(); ++page) {
        if (static_cast<int>(page) != index) {
            for (QWidget* control : pageControls_.at(page)) {
                control->hide();
            }
        }
    }
    if (index >= 0 && index < static_cast<int>(pageControls_.size())) {
        for (QWidget* control : pageControls_.at(static_cast<std::size_t>(index))) {
            control->show();
        }
    }
}

}  // namespace tamlo
