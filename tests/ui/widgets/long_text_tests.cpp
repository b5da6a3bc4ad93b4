// Labels and buttons that never widen their panel: a long text without a
// space wraps inside the word or ends with "…", and the whole text is in the
// tooltip.
#include "ui/widgets/eliding_button.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/emoji_label.h"
#include "ui/widgets/widget_helpers.h"
#include "ui/widgets/wrapping_label.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace norel::ui {
namespace {

// This path has no spaces, so nothing offers a line break between words, and it is far wider than
// any window here. Wrapping must break inside the word, and eliding must cut it.
const QString kPath = QStringLiteral("/home/utilisateur/Documents/ProjetsDomotique/MaisonDeCampagne/"
                                     "ConfigurationNorel/zones/SalonPrincipalAvecTerrasse.json");

// A window of `width` holding `widget` in a column, shown and laid out.
struct Column {
    // Only the window is sized; the test adds its own widgets to the layout before show().
    explicit Column(int width) {
        window.resize(width, 400);
        layout = new QVBoxLayout(&window);
    }
    // Events are processed first so the window is shown, then activate() forces the layout to run
    // at once, so the widths and heights read next are final.
    void show() {
        window.show();
        QApplication::processEvents();
        layout->activate();
    }
    QWidget window;
    QVBoxLayout* layout;
};

TEST(WrappingLabel, ALongWordBreaksInsideRatherThanWidenItsColumn) {
    Column column(200);
    // makeWrappingLabel returns a base pointer; the cast relies on it building a WrappingLabel.
    auto* label = static_cast<WrappingLabel*>(makeWrappingLabel(kPath, "", &column.window));
    column.layout->addWidget(label);
    column.show();
    // The least width stays small even though the path is many times wider, so the label never
    // forces its column wider.
    EXPECT_LE(label->minimumSizeHint().width(), 100);
    EXPECT_LE(label->width(), 200);
    EXPECT_LE(column.window.minimumSizeHint().width(), 200);
    // Narrower, taller: every letter stays on the label.
    const int oneLine = label->heightForWidth(4000);
    // At 150 px the path needs at least two lines; the 4 px allowance keeps line rounding from
    // failing the check.
    EXPECT_GT(label->heightForWidth(150), 2 * oneLine - 4);
    // The height actually given covers what the label's own width needs, so no wrapped line is cut
    // off.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // Wrapping only changes the layout of the text; the stored text keeps no inserted breaks.
    EXPECT_EQ(label->text(), kPath);
}

TEST(WrappingLabel, ATextWithRoomStaysOnOneLineAndLineFeedsEndLines) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    QFont capitals;
    // Capitals with extra letter spacing are wider than the text's lower-case shape, so measuring
    // without this font would undercount the width.
    capitals.setCapitalization(QFont::AllUppercase);
    capitals.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    auto* label =
        static_cast<WrappingLabel*>(makeWrappingLabel(QStringLiteral("Nom du fichier"), "", &window));
    label->setFont(capitals);
    row->addWidget(label);
    row->addStretch(1);
    window.resize(1000, 200);
    window.show();
    QApplication::processEvents();
    const int oneLine = label->heightForWidth(4000);
    // Laid out at its own width, the label must still need only one line, so its width hint counts
    // the capitals and the spacing.
    EXPECT_EQ(label->heightForWidth(label->width()), oneLine) << "the capitals' own width is given";

    label->setText(QStringLiteral("first\nsecond"));
    // Even at 4000 px the line feed forces a second line, so the height is well over one and a
    // half lines.
    EXPECT_GT(label->heightForWidth(4000), oneLine + oneLine / 2);
}

// Rich text (an issue's path in bold) is drawn as markup, not as its tags:
// as a word-wrapping label draws it.
TEST(WrappingLabel, RichTextIsDrawnAsALabelDrawsIt) {
    const QString rich = QStringLiteral("<b>Salon &gt; Lights &gt; Spot</b>: ID manquant");
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* wrapping = static_cast<WrappingLabel*>(makeWrappingLabel(rich, "", &window));
    wrapping->setTextFormat(Qt::RichText);
    auto* plain = new QLabel(rich, &window);
    plain->setTextFormat(Qt::RichText);
    plain->setWordWrap(true);
    column->addWidget(wrapping);
    column->addWidget(plain);
    column->addStretch(1);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    // A word-wrapping QLabel of the same rich text is the reference for every size and for the
    // pixels drawn.
    EXPECT_EQ(wrapping->sizeHint(), plain->sizeHint());
    EXPECT_EQ(wrapping->heightForWidth(380), plain->heightForWidth(380));
    // Both grabs must have the same size to compare as images.
    plain->resize(wrapping->size());
    EXPECT_EQ(wrapping->grab().toImage(), plain->grab().toImage());

    // Its sizes are remembered, and measured again after each change, at
    // every width a layout asks about.
    const auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(wrapping->sizeHint(), plain->sizeHint());
        // 380 is asked again at the end, so a width measured earlier must still answer correctly
        // after other widths were measured in between.
        for (int width : {380, 200, 120, 60, 380})
            EXPECT_EQ(wrapping->heightForWidth(width), plain->heightForWidth(width)) << width;
    };
    for (QLabel* each : {static_cast<QLabel*>(wrapping), plain})
        each->setText(QStringLiteral("<b>Salon principal &gt; Lumières &gt; Plafonnier du salon</b>: "
                                     "ID Crestron 'power_off' manquant"));
    expectSame("longer text");
    QFont bigger = wrapping->font();
    bigger.setPixelSize(22);
    for (QLabel* each : {static_cast<QLabel*>(wrapping), plain})
        each->setFont(bigger);
    expectSame("bigger font");
    // The same characters as plain text show their tags: measured apart.
    auto* tags = static_cast<WrappingLabel*>(makeWrappingLabel(wrapping->text(), "", &window));
    tags->setFont(bigger);
    // Shown as plain text, the tags and entities are drawn as characters, so the width hint is
    // larger than that of the rich rendering.
    EXPECT_GT(tags->sizeHint().width(), wrapping->sizeHint().width());
}

TEST(ElidingLabel, EndsWithAnEllipsisAndCarriesTheWholeTextOnlyWhileCut) {
    Column column(160);
    auto* label = static_cast<ElidingLabel*>(makeElidingLabel(kPath, "", &column.window));
    column.layout->addWidget(label);
    column.show();
    EXPECT_LE(column.window.minimumSizeHint().width(), 160);
    // At 160 px the path cannot fit, so it is cut, ends in an ellipsis and carries the full path
    // as its tooltip.
    EXPECT_TRUE(label->isElided());
    EXPECT_TRUE(label->shownText().endsWith(QStringLiteral("…")));
    EXPECT_EQ(label->toolTip(), kPath);

    // The extra 40 px leaves room for the layout's margins, so the full text fits.
    column.window.resize(label->fullWidth() + 40, 400);
    QApplication::processEvents();
    EXPECT_FALSE(label->isElided());
    EXPECT_EQ(label->shownText(), kPath);
    // Once the whole text shows, the tooltip is cleared, since it would only repeat the label.
    EXPECT_TRUE(label->toolTip().isEmpty());
}

// Its sizes are remembered by text, font and box: each change is measured
// again, as a QLabel measures it.
TEST(ElidingLabel, MeasuresAsALabelThroughChangesOfTextFontAndBox) {
    QWidget window;
    auto* label = static_cast<ElidingLabel*>(makeElidingLabel(QStringLiteral("💡 Lumières #1"), "", &window));
    // A plain QLabel of the same text is the reference for every size.
    auto* plain = makeLabel(label->text(), "", &window);
    const auto expectSame = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(label->sizeHint(), plain->sizeHint());
        // Only the heights are compared: the eliding label may shrink below its text's width, so
        // its least width is allowed to differ.
        EXPECT_EQ(label->minimumSizeHint().height(), plain->minimumSizeHint().height());
    };
    expectSame("made");
    for (QLabel* each : {static_cast<QLabel*>(label), plain})
        each->setText(QStringLiteral("💡 Lumières #12 — Plafonnier du salon"));
    expectSame("longer text");
    QFont bigger = label->font();
    bigger.setPixelSize(24);
    for (QLabel* each : {static_cast<QLabel*>(label), plain})
        each->setFont(bigger);
    expectSame("bigger font");
    for (QLabel* each : {static_cast<QLabel*>(label), plain}) {
        // Both the contents margins and the QLabel margin are set, so each part of the box is
        // measured.
        each->setContentsMargins(3, 7, 5, 9);
        each->setMargin(2);
    }
    expectSame("box");
    // Another label of the same text, font and box takes what was measured.
    auto* twin = static_cast<ElidingLabel*>(makeElidingLabel(label->text(), "", &window));
    twin->setFont(bigger);
    twin->setContentsMargins(3, 7, 5, 9);
    twin->setMargin(2);
    EXPECT_EQ(twin->sizeHint(), plain->sizeHint());

    // A frame, an indent, an alignment and a least size change what QLabel
    // adds around the text.
    auto* emoji = new EmojiLabel(label->text(), &window);
    for (QLabel* each : {static_cast<QLabel*>(emoji), plain}) {
        each->setContentsMargins(0, 0, 0, 0);
        each->setMargin(0);
    }
    // The eliding label is reset as well, so all three labels start each box below with no
    // margins.
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    emoji->setFont(bigger);
    struct Box {
        const char* name;
        int frame;
        int indent;
        Qt::Alignment alignment;
        int leastWidth;
    };
    // An indent of -1 leaves QLabel to choose the indent, which depends on the frame; the last box
    // sets a least width of 500 px above the text's own width.
    for (const Box& box :
         {Box{"frame", QFrame::Box, -1, Qt::AlignLeft | Qt::AlignVCenter, 0},
          Box{"indent at the right", QFrame::NoFrame, 6, Qt::AlignRight | Qt::AlignBottom, 0},
          Box{"frame and indent at the top", QFrame::Panel, 4, Qt::AlignTop, 0},
          Box{"centred", QFrame::Box, -1, Qt::AlignCenter, 0},
          Box{"least width", QFrame::NoFrame, -1, Qt::AlignLeft, 500}}) {
        // The same box goes on all three labels before they are compared.
        for (QLabel* each : {static_cast<QLabel*>(label), plain, static_cast<QLabel*>(emoji)}) {
            each->setFrameStyle(box.frame);
            each->setIndent(box.indent);
            each->setAlignment(box.alignment);
            each->setMinimumWidth(box.leastWidth);
        }
        expectSame(box.name);
        // An emoji label takes both sizes from what was measured when it has
        // no frame (with one, QLabel measures it).
        if (box.frame == QFrame::NoFrame) {
            EXPECT_EQ(emoji->sizeHint(), plain->sizeHint()) << box.name;
            EXPECT_EQ(emoji->minimumSizeHint(), plain->minimumSizeHint()) << box.name;
        }
    }
}

TEST(ElidingButton, ElidesWithItsTextAsTooltipButKeepsATooltipOfItsOwn) {
    Column column(120);
    QPushButton* plain = makeButton(QStringLiteral("➕ Ajouter une lumière RGB"), "", &column.window);
    QPushButton* tipped = makeButton(QStringLiteral("➕ Ajouter une lumière RGB"), "", &column.window);
    tipped->setToolTip(QStringLiteral("Ajoute une lumière"));
    column.layout->addWidget(plain);
    column.layout->addWidget(tipped);
    column.show();
    for (QPushButton* button : {plain, tipped}) {
        // qobject_cast confirms that makeButton built an ElidingButton and not a plain
        // QPushButton.
        auto* eliding = qobject_cast<ElidingButton*>(button);
        ASSERT_NE(eliding, nullptr);
        EXPECT_LE(button->width(), 120);
        EXPECT_TRUE(eliding->isElided());
        EXPECT_TRUE(eliding->shownText().endsWith(QStringLiteral("…")));
        // Only the drawn text is cut; text() still returns the whole label.
        EXPECT_EQ(button->text(), QStringLiteral("➕ Ajouter une lumière RGB"));
    }
    // With no tooltip of its own, the cut button shows its full text as its tooltip.
    EXPECT_EQ(plain->toolTip(), plain->text());
    EXPECT_EQ(tipped->toolTip(), QStringLiteral("Ajoute une lumière"));

    column.window.resize(600, 400);
    QApplication::processEvents();
    EXPECT_FALSE(static_cast<ElidingButton*>(plain)->isElided());
    // At 600 px nothing is cut, so the tooltip that came from the text is cleared, while a tooltip
    // set by the caller stays.
    EXPECT_TRUE(plain->toolTip().isEmpty());
    EXPECT_EQ(tipped->toolTip(), QStringLiteral("Ajoute une lumière"));
}

} // namespace
} // namespace norel::ui
