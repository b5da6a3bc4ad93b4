/*
 * Builds the start screen shown before a project is open. A vertically centred column holds the
 * logo, a gradient title, a subtitle, two buttons that ask the workspace to open or create a
 * project, and a hidden error label. A language toggle sits pinned to the top-right corner,
 * outside the layout. sync reads the workspace's error and shows or hides the label. Resizes and
 * syncs re-fit the error's width and re-pin the toggle. GradientTitle keeps its rendered text as
 * an image and redraws it only when one of its inputs changes.
 */
#include "ui/welcome/welcome_screen.h"

#include "ui/text/fixed_texts.h"
#include "ui/text/text_catalogue.h"
#include "ui/text/utf8.h"
#include "ui/theme/roles.h"
#include "ui/theme/theme.h"
#include "ui/widgets/language_toggle.h"
#include "ui/widgets/widget_helpers.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace norel::ui {

namespace {

constexpr int kLogoSize = kWelcomeLogoSide;
// Gap between the language toggle and the screen's top and right edges.
constexpr int kCornerInset = 20;
constexpr int kErrorMaxWidth = 640;

// The title's text is filled with the theme's gradient. Qt fills text drawn
// with a gradient glyph by glyph as outlines, about 1 ms for this title at the
// first paint; the title is drawn once from the glyph cache instead, the
// gradient laid over it, and the picture kept until the text, size, font or
// gradient changes.
class GradientTitle : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override {
        // With a plain brush the label paints as usual and no image is kept.
        const QBrush brush = palette().brush(QPalette::WindowText);
        if (!brush.gradient()) {
            QLabel::paintEvent(event);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        // Every input that changes the pixels is compared; any change, including a move to a
        // screen with another pixel ratio, rebuilds the image.
        if (m_picture.isNull() || m_text != text() || m_size != size() || m_ratio != ratio ||
            m_brush != brush || m_font != font()) {
            m_text = text();
            m_size = size();
            m_ratio = ratio;
            m_brush = brush;
            m_font = font();
            // Sized in device pixels: a 300 × 40 label at ratio 2 gets a 600 × 80 image, drawn
            // back at logical size.
            m_picture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            m_picture.setDevicePixelRatio(ratio);
            m_picture.fill(Qt::transparent);
            QPainter painter(&m_picture);
            painter.setFont(font());
            // The text is drawn opaque white so that SourceIn below keeps the gradient only where
            // glyphs cover, at their coverage's alpha.
            QPalette white = palette();
            white.setBrush(QPalette::WindowText, Qt::white);
            style()->drawItemText(&painter, contentsRect(),
                                  QStyle::visualAlignment(layoutDirection(), alignment()), white, isEnabled(),
                                  text(), QPalette::WindowText);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(rect(), brush);
        }
        // Drawn at (0, 0): the image has the label's full size.
        QPainter(this).drawImage(QPoint(0, 0), m_picture);
    }

  private:
    QImage m_picture;
    QString m_text;
    QSize m_size;
    qreal m_ratio = 0;
    QBrush m_brush;
    QFont m_font;
};

} // namespace

WelcomeScreen::WelcomeScreen(Workspace& workspace, QWidget* parent) : QFrame(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("welcomeScreen"));
    applyRoles(this, "welcome-screen");

    auto* layout = new QVBoxLayout(this);
    // Equal stretches before the logo and after the error centre the column vertically.
    layout->addStretch(1);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("welcomeLogo"));
    applyRoles(m_logo, "welcome-logo");
    m_logo->setAccessibleName(toQString(text::logoName));
    // The fixed side is kWelcomeLogoSide, the same size the pixmap is built for at the screen's
    // pixel ratio.
    m_logo->setFixedSize(kLogoSize, kLogoSize);
    // The theme gives the logo its glow when it polishes the role.
    m_logo->setPixmap(welcomeLogoPixmap(kLogoSize, devicePixelRatioF()));
    layout->addWidget(m_logo, 0, Qt::AlignHCenter);
    layout->addSpacing(24);

    m_title = new GradientTitle(this);
    // Plain text format: the title is drawn as given and never read as rich text.
    m_title->setTextFormat(Qt::PlainText);
    applyRoles(m_title, "welcome-title");
    m_title->setObjectName(QStringLiteral("welcomeTitle"));
    bindText(m_title, "welcome.title");
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    m_subtitle = makeLabel(QString(), "welcome-subtitle", this);
    m_subtitle->setObjectName(QStringLiteral("welcomeSubtitle"));
    bindText(m_subtitle, "welcome.subtitle");
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    layout->addWidget(m_subtitle);
    layout->addSpacing(40);

    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("welcomeActions"));
    applyRoles(actions, "welcome-actions");
    auto* actionsLayout = new QHBoxLayout(actions);
    m_open = new QPushButton(actions);
    m_open->setObjectName(QStringLiteral("openProjectButton"));
    applyRoles(m_open, "btn btn-primary");
    m_open->setCursor(Qt::PointingHandCursor);
    bindText(m_open, "welcome.openProject");
    // Each button calls the workspace directly; the screen is the context object, so the
    // connection ends with it.
    connect(m_open, &QPushButton::clicked, this, [this] { m_workspace.openProject(); });
    m_create = new QPushButton(actions);
    m_create->setObjectName(QStringLiteral("newProjectButton"));
    applyRoles(m_create, "btn btn-secondary");
    m_create->setCursor(Qt::PointingHandCursor);
    bindText(m_create, "welcome.newProject");
    connect(m_create, &QPushButton::clicked, this, [this] { m_workspace.createProject(); });
    actionsLayout->addWidget(m_open);
    actionsLayout->addWidget(m_create);
    layout->addWidget(actions, 0, Qt::AlignHCenter);

    m_error = makeLabel(QString(), "welcome-error", this);
    m_error->setObjectName(QStringLiteral("welcomeError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden until sync finds an error in the workspace state.
    m_error->hide();
    layout->addSpacing(24);
    layout->addWidget(m_error, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // Pinned to the corner rather than laid out, like an overlay.
    m_language = new LanguageToggleButton(this);
    // With no layout, the toggle is placed by placeLanguageToggle on each resize and sync; raising
    // keeps it above the laid-out widgets.
    m_language->setObjectName(QStringLiteral("welcomeLanguage"));
    m_language->raise();
}

void WelcomeScreen::readPicturesAhead(qreal devicePixelRatio) {
    // Forwards the logo side, so the pictures read ahead match the size the constructor asks for.
    readWelcomeLogosAhead(kLogoSize, devicePixelRatio);
}

void WelcomeScreen::placeLanguageToggle() {
    // Sized to its hint first, then placed 20 px from the top and right: on an 800 px wide screen
    // an 80 px toggle lands at x 700.
    m_language->adjustSize();
    m_language->move(width() - m_language->width() - kCornerInset, kCornerInset);
    m_language->raise();
}

void WelcomeScreen::resizeEvent(QResizeEvent* event) {
    // The base resize runs first; the error then re-fits to the new width, and the toggle moves to
    // the new corner.
    QFrame::resizeEvent(event);
    fitError();
    placeLanguageToggle();
}

void WelcomeScreen::fitError() {
    // A wrapping label in a centred column would otherwise take its narrowest
    // width; it is as wide as its text, up to 640 px and the screen's width.
    // Without a text it is hidden and nothing is measured (a font of its own).
    if (m_error->text().isEmpty())
        return;
    // Polishing first makes the sheet's font and contents margins count in the measurement.
    m_error->ensurePolished();
    const QMargins box = m_error->contentsMargins();
    const int textWidth = m_error->fontMetrics().horizontalAdvance(m_error->text()) + 2;
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const int wanted = textWidth + box.left() + box.right() + 2 * m_error->frameWidth();
    // Example: an advance of 498 px gives 500, and padding of 16 on each side with no frame gives
    // 534. That is used when 1000 px of room is free; with 400 px of room the width is 400. It
    // never exceeds 640 and never goes below 0.
    const int fitted = std::max(0, std::min({kErrorMaxWidth, room, wanted}));
    // The width is set only when it changes, so a resize that leaves it the same does not set it
    // again.
    if (m_error->minimumWidth() != fitted || m_error->maximumWidth() != fitted)
        m_error->setFixedWidth(fitted);
}

void WelcomeScreen::sync() {
    const auto& error = m_workspace.state().error;
    // The text is the warning prefix followed by the workspace's message; with no error it is
    // empty.
    const QString errorText = error ? toQString(text::warningPrefix) + toQString(*error) : QString();
    // Text and width are updated only when the message changes; visibility follows whether an
    // error exists.
    if (m_error->text() != errorText) {
        m_error->setText(errorText);
        fitError();
    }
    setVisibleIfDifferent(m_error, error.has_value());
    placeLanguageToggle();
}

} // namespace norel::ui
