/*
 * Checks the theme layer through real widgets. It covers the style sheet with its design tokens
 * resolved, roles kept in a "role" string-list property that restyle a widget as they are added or
 * removed, and spacing, focus rings and hover or selection colours driven by those roles. It also
 * tests the toast's slide-in animation, the built-in logo pictures with the sizes drawn ahead, and
 * what the theme actually paints. Effects are read back from fonts, layouts, palettes, child
 * widgets with fixed object names, or window pictures taken by pictureOf and compared with token
 * colours within a tolerance through near. Tests that read geometry or pixels first wait for the
 * window to be exposed or active.
 */
#include "ui/theme/resources.h"
#include "ui/theme/roles.h"
#include "ui/theme/style_sheet.h"
#include "ui/theme/theme.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace norel::ui {
namespace {

// Converts ASCII role names into the string list that setRoles takes and that the "role" property
// returns.
QStringList list(std::initializer_list<const char*> roles) {
    QStringList result;
    for (const char* role : roles)
        result.append(QString::fromLatin1(role));
    return result;
}

TEST(Theme, SheetLoadsWithEveryTokenResolved) {
    const QString sheet = styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("[role~=\"card\"]")));
    EXPECT_FALSE(sheet.contains(u'@')) << "an unresolved token";
    // Colours with alpha (alpha last in the tokens) are written in the sheet's own form.
    EXPECT_TRUE(sheet.contains(QStringLiteral("rgba(239, 68, 68, 26)")));
    // Every hex colour in the sheet comes from a token.
    QStringList values;
    for (const auto& token : designTokens())
        values.append(QString::fromLatin1(token.value));
    // Six hex digits followed by a word boundary, so a longer run such as eight hex digits is not
    // matched here. Each match must equal a token value character for character, so letter case
    // counts too.
    const QRegularExpression hex(QStringLiteral("#[0-9a-fA-F]{6}\\b"));
    for (auto it = hex.globalMatch(sheet); it.hasNext();) {
        const QString colour = it.next().captured();
        EXPECT_TRUE(values.contains(colour)) << colour.toStdString();
    }
}

TEST(Theme, RolesAreAddedRemovedAndRestyleTheWidget) {
    QLabel label(QStringLiteral("Title"));
    EXPECT_FALSE(hasRole(&label, QStringLiteral("card-title")));
    addRole(&label, QStringLiteral("card-title"));
    // Adding a role that is already present leaves a single entry.
    addRole(&label, QStringLiteral("card-title"));
    EXPECT_EQ(label.property("role").toStringList(), list({"card-title"}));
    // Only this first check polishes by hand. The later checks read the font straight after
    // setRoles or removeRole, so those calls must restyle the widget themselves.
    label.ensurePolished();
    EXPECT_EQ(label.font().pixelSize(), 14);
    EXPECT_EQ(label.font().weight(), QFont::DemiBold);

    setRoles(&label, list({"form-label"}));
    EXPECT_EQ(label.font().pixelSize(), 13);
    EXPECT_EQ(label.font().capitalization(), QFont::AllUppercase);
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), 0.5);

    removeRole(&label, QStringLiteral("form-label"));
    // Removing the last role leaves an empty list, and the font returns to the 14 px, mixed-case
    // style the label had before the form-label role.
    EXPECT_TRUE(label.property("role").toStringList().isEmpty());
    EXPECT_EQ(label.font().capitalization(), QFont::MixedCase);
    EXPECT_EQ(label.font().pixelSize(), 14);

    // A label's hint is in capitals too, without the added letter spacing.
    setRoles(&label, list({"label-hint"}));
    EXPECT_EQ(label.font().capitalization(), QFont::AllUppercase);
    EXPECT_EQ(label.font().letterSpacing(), 0.0);
}

TEST(Theme, ContainersAreSpacedByTheirRoles) {
    QWidget window;
    auto* outer = new QVBoxLayout(&window);

    // A plain widget's layout takes the box: here the margins above and below.
    auto* plain = new QWidget;
    new QVBoxLayout(plain);
    setRoles(plain, list({"device-form", "card-header"}));
    outer->addWidget(plain);

    // A frame draws its own box; its layout adds nothing.
    auto* frame = new QFrame;
    new QVBoxLayout(frame);
    setRoles(frame, list({"card", "card-has-error"}));
    outer->addWidget(frame);

    auto* actions = new QWidget;
    new QHBoxLayout(actions);
    setRoles(actions, list({"header-actions"}));
    outer->addWidget(actions);

    auto* inputs = new QWidget;
    new QVBoxLayout(inputs);
    setRoles(inputs, list({"crestron-input-group", "compact"}));
    outer->addWidget(inputs);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(plain->layout()->contentsMargins(), QMargins(0, 16, 0, 12));
    EXPECT_EQ(frame->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    // The frame's content starts 19 px in, all of it from the frame's own box, since its layout
    // margins are zero.
    EXPECT_EQ(frame->contentsRect().left(), 3 + 16);
    EXPECT_EQ(actions->layout()->spacing(), 16);
    EXPECT_EQ(inputs->layout()->spacing(), 2);

    // Changing roles recomputes the margins: source-header keeps the 12 px below but drops the 16
    // px above.
    setRoles(plain, list({"source-header"}));
    EXPECT_EQ(plain->layout()->contentsMargins(), QMargins(0, 0, 0, 12));
}

TEST(Theme, FocusedInputsGetARingButReadOnlyOnesDoNot) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* readOnly = new QLineEdit;
    readOnly->setReadOnly(true);
    layout->addWidget(field);
    layout->addWidget(readOnly);
    setRoles(field, list({"form-input"}));
    setRoles(readOnly, list({"form-input", "form-input-readonly"}));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The ring is looked up afresh on each call because it appears and disappears as focus moves,
    // and it is read through its "colour" property.
    const auto ring = [&window]() { return window.findChild<QWidget*>(QStringLiteral("norelFocusRing")); };
    const auto colour = [&ring] { return ring()->property("colour").value<QColor>(); };
    field->setFocus();
    // The focus change is handled through events, so they are processed before looking for the
    // ring.
    QApplication::processEvents();
    ASSERT_NE(ring(), nullptr);
    // 3 px around the field, whatever room its parent leaves.
    EXPECT_EQ(ring()->geometry(), field->geometry().adjusted(-3, -3, 3, 3));
    EXPECT_EQ(colour(), QColor(0x3b, 0x82, 0xf6, 0x33));
    // A field in error rings red.
    addRole(field, QStringLiteral("error"));
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(colour(), QColor(0xef, 0x44, 0x44, 0x33));
    // The ring follows the field.
    field->setFixedWidth(120);
    QApplication::processEvents();
    EXPECT_EQ(ring()->geometry(), field->geometry().adjusted(-3, -3, 3, 3));

    readOnly->setFocus();
    QApplication::processEvents();
    // A read-only field gets no ring at all and shows a forbidden cursor instead.
    EXPECT_EQ(ring(), nullptr);
    EXPECT_EQ(readOnly->cursor().shape(), Qt::ForbiddenCursor);
}

TEST(Theme, TreeItemColoursReachTheirLabelsOnHoverAndSelection) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* item = new QFrame;
    auto* row = new QHBoxLayout(item);
    auto* label = new QLabel(QStringLiteral("Salon"));
    row->addWidget(label);
    setRoles(label, list({"tree-item-label"}));
    setRoles(item, list({"tree-item"}));
    layout->addWidget(item);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto text = [label] { return label->palette().color(QPalette::WindowText); };

    EXPECT_EQ(text(), tokenColor("text-secondary"));
    // The events go to the item, not the label, so it is the item's hover and selection state that
    // sets its child label's text colour.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(item, &enter);
    EXPECT_EQ(text(), tokenColor("text-primary"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item, &leave);
    EXPECT_EQ(text(), tokenColor("text-secondary"));
    addRole(item, QStringLiteral("active"));
    EXPECT_EQ(text(), tokenColor("white"));
    EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Theme, SlideInRisesTwentyPixelsAndFadesIn) {
    QWidget window;
    window.resize(400, 300);
    auto* toast = new QLabel(QStringLiteral("saved"), &window);
    setRoles(toast, list({"toast"}));
    toast->move(200, 240);
    window.show();
    QAbstractAnimation* entry = slideIn(toast);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->duration(), 300);
    // The toast was placed at y 240, so it starts 20 px lower at 260, fully transparent, and rises
    // back to 240.
    EXPECT_EQ(toast->pos(), QPoint(200, 260));
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(toast->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.0);
    // Jumping to the end finishes the animation without waiting in real time.
    entry->setCurrentTime(300);
    QApplication::processEvents();
    EXPECT_EQ(toast->pos(), QPoint(200, 240));
    // Once in place the toast casts its shadow.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(toast->graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->offset(), QPointF(0, 4));
}

TEST(Theme, TheApplicationPictureIsBuiltIn) {
    initResources();
    const QImage logo(QString::fromLatin1(kLogoResource));
    EXPECT_EQ(logo.size(), QSize(1024, 1024));
    for (const auto& [path, side] :
         {std::pair{kIcon32Resource, 32}, std::pair{kIcon128Resource, 128}, std::pair{kIcon256Resource, 256}})
        EXPECT_EQ(QImage(QString::fromLatin1(path)).size(), QSize(side, side)) << path;

    // At pixel ratio 2.0 the 120 px logo is 240 physical pixels, so (0,0) is a cut corner and
    // (120,120) is its centre.
    const QPixmap rounded = welcomeLogoPixmap(120, 2.0);
    EXPECT_EQ(rounded.deviceIndependentSize().toSize(), QSize(120, 120));
    const QImage image = rounded.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corners are cut";
    EXPECT_EQ(qAlpha(image.pixel(120, 120)), 255);
}

// The logo drawn ahead for the start must be the one drawn from the full
// picture, pixel for pixel; else run norel-logo-sizes again.
TEST(Theme, TheWelcomeLogoDrawnAheadMatchesTheFullPicture) {
    initResources();
    const QImage source(QString::fromLatin1(kLogoResource));
    // Each side drawn ahead is checked twice: against a fresh drawing from the 1024 px picture,
    // and through welcomeLogoPixmap. For the second check the ratio side / 120 asks for exactly
    // that many physical pixels, so side 240 gives ratio 2.0.
    for (const int side : kPresizedLogoSides) {
        const QImage ahead(presizedLogoResource(side));
        ASSERT_EQ(ahead.size(), QSize(side, side)) << side;
        const QImage drawn = drawWelcomeLogo(source, side);
        // The resource is converted to premultiplied ARGB32 before it is compared with the fresh
        // drawing.
        EXPECT_EQ(ahead.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn) << side;
        EXPECT_EQ(welcomeLogoPixmap(120, side / 120.0).toImage(), drawn) << side;
    }
    // A side without a drawing made ahead is drawn from the full picture.
    EXPECT_EQ(welcomeLogoPixmap(120, 1.5).toImage(), drawWelcomeLogo(source, 180));
    // Read ahead on another thread, the pictures are the same.
    readWelcomeLogosAhead(120, 2.0);
    // Whether or not anything was read ahead, later requests must give the same pictures as
    // drawing from the full logo.
    readWelcomeLogosAhead(120, 1.5); // nothing drawn ahead: nothing read
    EXPECT_EQ(welcomeLogoPixmap(120, 2.0).toImage(), drawWelcomeLogo(source, 240));
    EXPECT_EQ(welcomeLogoPixmap(120, 1.5).toImage(), drawWelcomeLogo(source, 180));
}

// The glowing logo drawn ahead matches the one drawn now; else run
// norel-logo-sizes again.
TEST(Theme, TheGlowingLogoDrawnAheadMatchesTheOneDrawnNow) {
    initResources();
    for (const int side : kPresizedLogoSides) {
        const qreal ratio = side / 120.0;
        const QImage ahead =
            QImage(presizedGlowingLogoResource(side)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The glow is drawn from the plain logo at the same ratio, so it depends on the plain
        // drawing matching too.
        const QImage drawn = drawGlowingWelcomeLogo(welcomeLogoPixmap(120, ratio).toImage(), ratio);
        EXPECT_EQ(ahead, drawn) << side;
        const QPixmap glowing = glowingWelcomeLogoPixmap(120, ratio);
        // The glowing pixmap is larger than the logo by logoGlowMargins, leaving room for the glow
        // around the 120 px square.
        EXPECT_EQ(glowing.deviceIndependentSize().toSize(),
                  QRect(0, 0, 120, 120).marginsAdded(logoGlowMargins()).size());
        EXPECT_EQ(glowing.toImage(), drawn) << side;
    }
}

// The colours seen in a picture, for the checks of what the theme draws.
bool near(const QColor& a, const QColor& b, int tolerance = 10) {
    // Only the red, green and blue channels are compared, each within the tolerance; alpha is
    // ignored.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// What the window shows where the widget lies (a widget's own picture keeps
// see-through pixels).
QImage pictureOf(QWidget* widget) {
    // Pending paints are processed first. The window fills its background so the grab holds what
    // is really shown, and the part grabbed is the widget's rectangle mapped into window
    // coordinates.
    QCoreApplication::processEvents();
    QWidget* window = widget->window();
    window->setAutoFillBackground(true);
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
}

// The welcome logo's glow, drawn from a picture made once, looks as Qt's drop
// shadow effect draws it at every paint.
TEST(ThemeDetails, TheLogoGlowLooksAsTheDropShadowDrawsIt) {
    // One window uses the welcome-logo role. The other puts a real drop shadow effect on the same
    // logo with the same offset, blur and colour, so any visible difference comes from the theme's
    // drawing made once.
    const auto windowWithLogo = [](bool withRole) {
        auto window = std::make_unique<QWidget>();
        window->resize(260, 260);
        auto* logo = new QLabel(window.get());
        logo->setFixedSize(120, 120);
        logo->move(70, 50);
        logo->setPixmap(welcomeLogoPixmap(120, window->devicePixelRatioF()));
        if (withRole) {
            setRoles(logo, list({"welcome-logo"}));
        } else {
            auto* shadow = new QGraphicsDropShadowEffect(logo);
            shadow->setOffset(0, kLogoGlowOffsetY);
            shadow->setBlurRadius(kLogoGlowBlurRadius);
            shadow->setColor(tokenColor("logo-glow"));
            logo->setGraphicsEffect(shadow);
        }
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    };
    const auto themed = windowWithLogo(true);
    const auto reference = windowWithLogo(false);
    const QImage drawn = pictureOf(themed.get());
    const QImage expected = pictureOf(reference.get());
    ASSERT_EQ(drawn.size(), expected.size());
    int worst = 0;
    // Keeps the largest difference in any colour channel over the whole picture; it may be at most
    // 2.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 2);
    // The glow is there: blue light under the logo, not the bare background.
    EXPECT_NE(drawn.pixelColor(130, 50 + 120 + 12), themed->palette().color(QPalette::Window));
}

TEST(ThemeDetails, PlaceholdersAreDrawnInTheMutedTextColour) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Salon, Cuisine, Chambre..."));
    field->setFixedWidth(320);
    layout->addWidget(field);
    layout->addWidget(new QPushButton(QStringLiteral("x"))); // the focus goes here, not to the field
    setRoles(field, list({"form-input"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With focus on the button, the field has no focus ring or text cursor in the picture.
    window.findChild<QPushButton*>()->setFocus();
    const QImage picture = pictureOf(field);
    // The brightest pixel of the text is the text's own colour (a stem fully covered).
    QColor brightest = tokenColor("bg-tertiary");
    // The 4 px inset skips the field's border. Starting from the field's background colour means
    // only pixels lighter than it are taken as text.
    for (int y = 4; y < picture.height() - 4; ++y)
        for (int x = 4; x < picture.width() - 4; ++x)
            if (picture.pixelColor(x, y).lightness() > brightest.lightness())
                brightest = picture.pixelColor(x, y);
    EXPECT_TRUE(near(brightest, tokenColor("text-muted"), 6)) << brightest.name().toStdString();
}

TEST(ThemeDetails, TheAddCardFrameIsAOnePixelDashedAccentLine) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* card = new QFrame;
    card->setFixedSize(320, 120);
    layout->addWidget(card);
    setRoles(card, list({"card", "card-add"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = pictureOf(card);
    const QColor accent = tokenColor("accent-blue");
    // Along the top edge, past the rounded corners: dashes of the accent colour itself, with gaps.
    int dashes = 0;
    int accentPixels = 0;
    bool inDash = false;
    // The 12 px skipped at each end stay clear of the rounded corners. A dash is counted each time
    // the row turns from non-accent to accent.
    for (int x = 12; x < picture.width() - 12; ++x) {
        const bool on = near(picture.pixelColor(x, 0), accent, 12);
        accentPixels += on;
        dashes += on && !inDash;
        inDash = on;
    }
    EXPECT_GE(dashes, 25);
    // For the 320 px card, 296 pixels are scanned, so between 118 and 177 of them must be accent:
    // the dashes cover roughly two to three fifths of the edge.
    EXPECT_GE(accentPixels, (picture.width() - 24) * 2 / 5);
    EXPECT_LE(accentPixels, (picture.width() - 24) * 3 / 5);
    // One pixel wide: the row below is the card's inside.
    EXPECT_FALSE(near(picture.pixelColor(40, 1), accent, 40));
    // Roles off, frame gone.
    setRoles(card, list({"card"}));
    // The dashes are drawn by a child widget that is removed when card-add goes away.
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("norelDashedFrame")), nullptr);
}

TEST(ThemeDetails, TheDropDownArrowLiesOnTheRoundedField) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("Suggestions..."), QStringLiteral("💡 Lumière")});
    box->setFixedWidth(180);
    layout->addWidget(box);
    setRoles(box, list({"form-input", "form-input-small"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = pictureOf(box);
    const int w = picture.width();
    const int middle = picture.height() / 2;
    // Right of the arrow, the field's own background: no strip of another colour.
    for (int y = 5; y < picture.height() - 5; ++y)
        EXPECT_TRUE(near(picture.pixelColor(w - 4, y), tokenColor("bg-tertiary"), 4))
            << y << " " << picture.pixelColor(w - 4, y).name().toStdString();
    // The arrow itself is drawn, in a light colour.
    int light = 0;
    // Counts light pixels in a 20 by 11 area left of that column, around the vertical middle; more
    // than four means the arrow was drawn.
    for (int x = w - 24; x < w - 4; ++x)
        for (int y = middle - 5; y <= middle + 5; ++y)
            light += picture.pixelColor(x, y).lightness() > 110;
    EXPECT_GT(light, 4);
}

TEST(ThemeDetails, AClosedSectionRoundsItsFourCorners) {
    QWidget window;
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    auto* section = new QFrame;
    auto* inside = new QVBoxLayout(section);
    auto* header = new QPushButton(QStringLiteral("▶ Pavé numérique"));
    inside->addWidget(header);
    section->setFixedWidth(300);
    layout->addWidget(section);
    setRoles(section, list({"collapsible-section"}));
    setRoles(header, list({"section-header", "collapsed"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage picture = pictureOf(header);
    const QColor fill = tokenColor("bg-tertiary");
    const int w = picture.width();
    const int h = picture.height();
    // The bottom middle is the header's fill while all four corners are not, so a collapsed header
    // is rounded at every corner.
    EXPECT_TRUE(near(picture.pixelColor(w / 2, h - 1), fill, 4));
    for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_FALSE(near(picture.pixelColor(corner), fill, 4)) << corner.x() << "," << corner.y();
    // Open, the bottom corners meet the content square.
    setRoles(header, list({"section-header"}));
    const QImage open = pictureOf(header);
    // Once open, the bottom-left corner takes the fill while the top-left stays rounded.
    EXPECT_TRUE(near(open.pixelColor(0, h - 1), fill, 4));
    EXPECT_FALSE(near(open.pixelColor(0, 0), fill, 4));
}

TEST(ThemeDetails, ALabelWithABoxStartsItsTextWhereItsBoxStarts) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* path = new QLabel(QStringLiteral("Salon > Lights > Plafonnier"));
    auto* message = new QLabel(QStringLiteral("ID Crestron 'power_on' manquant"));
    layout->addWidget(path);
    layout->addWidget(message);
    setRoles(path, list({"error-path"})); // a margin below it
    setRoles(message, list({"error-message"}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(path->frameWidth(), 0);
    EXPECT_EQ(path->indent(), 0);
    // Scans column by column, so it returns the leftmost x holding any pixel with lightness above
    // 60, or -1 if there is none.
    const auto firstInk = [](QLabel* label) {
        const QImage picture = pictureOf(label);
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (picture.pixelColor(x, y).lightness() > 60)
                    return x;
        return -1;
    };
    // The first light columns of the two labels must lie within 1 px of each other.
    EXPECT_LE(std::abs(firstInk(path) - firstInk(message)), 1);
}

} // namespace
} // namespace norel::ui
