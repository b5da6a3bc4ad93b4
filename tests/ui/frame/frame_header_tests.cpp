/*
 * Drives the window's welcome screen and header as a user would and checks what they show and do:
 * the welcome texts and opening error, a new empty project, the language toggle, the unsaved
 * indicator, saving by button or Ctrl+S with its toast, and going home. Most tests open a two-zone
 * project and make the registry unsaved by typing tv.fill into the first zone card's icon field,
 * then check what a save clears and writes to disk. Time is driven two ways: the toast's lifetime
 * by advancing the fixture's scheduler, and the indicator's pulse by setting its pulse time
 * directly. PaintRecorder gathers every repainted region of the window so that one test can check
 * the pulsing indicator repaints only its own place.
 */
#include "support/frame_fixture.h"
#include "ui/text/text_catalogue.h"
#include "ui/widgets/pulsing_label.h"
#include "workspace/workspace.h"

#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <chrono>

namespace norel::ui::test {
namespace {

using namespace std::chrono_literals;
using HeaderTest = FrameTest;

TEST_F(HeaderTest, WelcomeScreenShowsItsTextsAndTheOpeningError) {
    EXPECT_TRUE(shown("welcomeScreen"));
    EXPECT_EQ(labelText("welcomeTitle"), QStringLiteral("Norel Configurator"));
    EXPECT_EQ(labelText("welcomeSubtitle"),
              QStringLiteral("Configurez vos fichiers JSON pour votre système domotique Norel"));
    EXPECT_EQ(find<QPushButton>("openProjectButton")->text(), QStringLiteral("📂 Ouvrir un projet"));
    EXPECT_EQ(find<QPushButton>("newProjectButton")->text(), QStringLiteral("✨ Nouveau projet"));
    auto* logo = find<QLabel>("welcomeLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->accessibleName(), QStringLiteral("Norel Logo"));
    EXPECT_FALSE(logo->pixmap().isNull());
    EXPECT_FALSE(shown("welcomeError"));

    // A folder without a registry: the welcome screen stays and shows why.
    chooserAnswer = QString::fromStdString(dir.path());
    click(QStringLiteral("openProjectButton"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(shown("welcomeScreen"));
    EXPECT_TRUE(shown("welcomeError"));
    EXPECT_EQ(labelText("welcomeError"),
              QStringLiteral("⚠️ Ce dossier ne contient pas de fichier zones.config.json"));

    // Cancelling the chooser changes nothing.
    chooserAnswer.reset();
    click(QStringLiteral("newProjectButton"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(shown("welcomeScreen"));
}

// The title is drawn from a picture of its text with the gradient laid over
// it: it looks as a label drawing its text with the gradient does, and the
// picture follows a change of the text.
TEST_F(HeaderTest, TheWelcomeTitlesGradientLooksAsALabelDrawsIt) {
    auto* title = find<QLabel>("welcomeTitle");
    ASSERT_NE(title, nullptr);
    // Without a gradient in the text brush, the comparison below would only compare plain text.
    ASSERT_NE(title->palette().brush(QPalette::WindowText).gradient(), nullptr);
    // Renders a fresh QLabel with the title's text, font, palette, alignment, margins and size. It
    // is built anew on each call, so it follows a change of the title's text.
    const auto reference = [title] {
        QLabel label(title->text());
        label.setFont(title->font());
        label.setPalette(title->palette());
        label.setAlignment(title->alignment());
        label.setContentsMargins(title->contentsMargins());
        label.resize(title->size());
        return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        // Images of different sizes start at 255, the largest channel difference, which also ends
        // the outer loop at once, so no pixel is read out of range.
        int largest = a.size() == b.size() ? 0 : 255;
        for (int y = 0; y < a.height() && largest < 255; ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        return largest;
    };
    QImage shown = title->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A channel may differ by at most 8 out of 255 anywhere in the image.
    EXPECT_LE(largestDifference(shown, reference()), 8);

    // A shorter text must give a new picture that still matches a label drawing it.
    title->setText(QStringLiteral("Norel"));
    shown = title->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_LE(largestDifference(shown, reference()), 8);
}

TEST_F(HeaderTest, CreatingAProjectOpensAnEmptyEditor) {
    chooserAnswer = QString::fromStdString(dir.path());
    click(QStringLiteral("newProjectButton"));
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(shown("editorView"));
    // A new project writes a registry holding only an empty zones list.
    EXPECT_EQ(dir.read("zones.config.json"), "{\n  \"zones\": []\n}");
    EXPECT_TRUE(hasRole(find("treeRootRow"), "active"));
    EXPECT_TRUE(shown("treeEmpty"));
    EXPECT_EQ(labelText("treeEmpty"), QStringLiteral("Sélectionnez un élément dans l'arborescence"));
    EXPECT_FALSE(shown("errorBadgeButton"));
    EXPECT_EQ(labelText("registrySummaryText"),
              QStringLiteral("Projet vierge. Ajoutez votre première zone !"));
    // A null first card means the registry panel has no zone card.
    EXPECT_EQ(zoneCard(0), nullptr);
    EXPECT_TRUE(shown("addZoneButton"));
    EXPECT_TRUE(shown("homeButton"));
    EXPECT_FALSE(shown("unsavedIndicator"));
}

TEST_F(HeaderTest, LanguageToggleChangesTheCatalogueTextsButNotTheFixedOnes) {
    auto* welcomeToggle = find<QPushButton>("welcomeLanguage");
    ASSERT_NE(welcomeToggle, nullptr);
    // The toggle shows the language it switches to, so after a click it reads FR while the texts
    // are in English.
    EXPECT_EQ(welcomeToggle->text(), QStringLiteral("🇬🇧 EN"));
    click(welcomeToggle);
    EXPECT_EQ(welcomeToggle->text(), QStringLiteral("🇫🇷 FR"));
    EXPECT_EQ(find<QPushButton>("openProjectButton")->text(), QStringLiteral("📂 Open project"));
    // Switched back to French before the project opens, so the checks that follow start in French.
    click(welcomeToggle);

    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    EXPECT_EQ(find<QPushButton>("saveButton")->text(), QStringLiteral("💾 Sauvegarder"));
    EXPECT_EQ(find<QPushButton>("homeButton")->text(), QStringLiteral("🏠 Accueil"));
    EXPECT_EQ(labelText("registrySummaryText"), QStringLiteral("2 zone(s) configurée(s)"));

    auto* toggle = find<QPushButton>("headerLanguage");
    ASSERT_NE(toggle, nullptr);
    click(toggle);
    EXPECT_EQ(TextCatalogue::instance().language(), Language::English);
    EXPECT_EQ(toggle->text(), QStringLiteral("🇫🇷 FR"));
    EXPECT_EQ(find<QPushButton>("saveButton")->text(), QStringLiteral("💾 Save"));
    EXPECT_EQ(find<QPushButton>("homeButton")->text(), QStringLiteral("🏠 Home"));
    EXPECT_EQ(find("homeButton")->toolTip(), QStringLiteral("🏠 Home"));
    EXPECT_EQ(labelText("registrySummaryText"), QStringLiteral("2 zone(s) configured"));
    EXPECT_EQ(find("errorBadgeButton")->toolTip(), QStringLiteral("Validation errors"));
    // Fixed texts stay French.
    EXPECT_EQ(labelText("headerTitle"), QStringLiteral("Configuration des zones"));
    // Nothing else changes.
    EXPECT_EQ(root->workspace().state().selectedItem, (Selection{SelectionType::zonesConfig, std::nullopt}));
    EXPECT_TRUE(shown("editorView"));
}

TEST_F(HeaderTest, AnEditShowsTheUnsavedIndicatorAndASaveWritesAndShowsTheToast) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* save = find<QPushButton>("saveButton");
    // The save button's role goes from secondary to primary while there are unsaved changes, and
    // back after a save.
    EXPECT_TRUE(hasRole(save, "btn-secondary"));
    EXPECT_TRUE(shown("homeButton"));

    // An edit in the registry panel.
    auto* icon = inCard<QLineEdit>(0, "zoneIconField");
    // Selecting all first makes the typed keys replace the icon rather than add to it.
    icon->setFocus();
    icon->selectAll();
    QTest::keyClicks(icon, "tv.fill");
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(shown("unsavedIndicator"));
    EXPECT_EQ(labelText("unsavedIndicator"), QStringLiteral("● Modifications non sauvegardées"));
    EXPECT_FALSE(shown("homeButton"));
    EXPECT_TRUE(hasRole(save, "btn-primary"));
    EXPECT_FALSE(hasRole(save, "btn-secondary"));

    click(save);
    ASSERT_TRUE(waitIdle());
    // Only the registry was edited, yet the zone files are checked below as well.
    EXPECT_NE(dir.read("zones.config.json").find("\"icon\": \"tv.fill\""), std::string::npos);
    // Every loaded zone is written again, in the writer's own text form.
    const std::string salon = dir.read("Salon.json");
    // The writer's form shows as no inline "{ \"power_on\"" object and a "power_on": null entry in
    // its place.
    EXPECT_EQ(salon.find("{ \"power_on\""), std::string::npos);
    EXPECT_NE(salon.find("\"power_on\": null"), std::string::npos);
    EXPECT_TRUE(shown("toast"));
    EXPECT_EQ(labelText("toast"), QStringLiteral("✅ Sauvegardé !"));
    EXPECT_FALSE(shown("unsavedIndicator"));
    EXPECT_TRUE(shown("homeButton"));
    EXPECT_TRUE(hasRole(save, "btn-secondary"));
    // The toast floats in the bottom right corner.
    QWidget* toast = find("toast");
    QWidget* editor = find("editorView");
    // It rises into its place: 24 from the right and bottom edges.
    EXPECT_TRUE(waitUntil([&] { return editor->height() - toast->geometry().bottom() - 1 == 24; }));
    EXPECT_EQ(editor->width() - toast->geometry().right() - 1, 24);

    // The toast lasts 3000 ms on the scheduler: still shown at 2999 ms and gone at 3000.
    // processEvents lets the queued work run before each check.
    scheduler.advance(2999ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown("toast"));
    scheduler.advance(1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown("toast"));
}

// Records the window area of every paint event the window's widgets get.
class PaintRecorder : public QObject {
  public:
    // Installed on the application, the filter sees the events of every object; the destructor
    // removes it, so recording lasts only as long as the recorder's scope.
    explicit PaintRecorder(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    // Union of all recorded paint regions, in window coordinates.
    QRegion painted;
    int count = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            // A paint event's region is in the widget's own coordinates, so it is shifted by the
            // widget's offset inside the window before being added.
            painted += region.translated(widget->mapTo(m_window, QPoint(0, 0)));
            ++count;
        }
        // Returning false lets every event go on to its widget, so recording never stops any
        // painting.
        return false;
    }

  private:
    QWidget* m_window;
};

TEST_F(HeaderTest, TheUnsavedIndicatorPulsesAndRepaintsOnlyItself) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* icon = inCard<QLineEdit>(0, "zoneIconField");
    icon->setFocus();
    icon->selectAll();
    type(icon, "tv.fill");
    ASSERT_TRUE(waitIdle());
    auto* indicator = find<PulsingLabel>("unsavedIndicator");
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(indicator->isPulsing());
    // 1 → 0.5 → 1 over 2 s, again and again.
    EXPECT_NEAR(PulsingLabel::opacityAt(0), 1.0, 0.001);
    // 500 ms gives 0.75, halfway between full and half strength, and 2000 * 7 + 1000 = 15000 ms
    // falls on the low point of the eighth cycle, so the value repeats every 2000 ms.
    EXPECT_NEAR(PulsingLabel::opacityAt(500), 0.75, 0.001);
    EXPECT_NEAR(PulsingLabel::opacityAt(1000), 0.5, 0.001);
    EXPECT_NEAR(PulsingLabel::opacityAt(1500), 0.75, 0.001);
    EXPECT_NEAR(PulsingLabel::opacityAt(2000 * 7 + 1000), 0.5, 0.001);
    // It moves on its own.
    indicator->setPulseTime(900);
    // Set just before the low point, the opacity can only drop below 0.51 within the 2 s wait if
    // the pulse moves on by itself.
    EXPECT_TRUE(waitUntil([&] { return indicator->opacity() < 0.51; }, 2000));
    // Half way through the pulse, the text is drawn at half strength.
    indicator->setPulseTime(1000);
    const QImage faded = indicator->grab().toImage();
    indicator->setPulseTime(0);
    const QImage full = indicator->grab().toImage();
    // The brightest red value in the image stands for how strongly the text is drawn.
    const auto strongest = [](const QImage& image) {
        int best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, qRed(image.pixel(x, y)));
        return best;
    };
    EXPECT_LT(strongest(faded), strongest(full));

    // Left alone for a while (no caret blinking), the window repaints the
    // indicator's place only.
    icon->clearFocus();
    QCoreApplication::processEvents();
    PaintRecorder recorder(root.get());
    // Real time passes here, so the pulse keeps repainting while the recorder listens.
    QTest::qWait(300);
    const QRect place(indicator->mapTo(root.get(), QPoint(0, 0)), indicator->size());
    EXPECT_GT(recorder.count, 0);
    // Nor does it render the window to draw it faded, as a graphics effect would at every step.
    EXPECT_EQ(indicator->graphicsEffect(), nullptr);
    // The bounding box of everything painted must fit inside the indicator's rectangle; a repaint
    // of any other widget would push it out.
    EXPECT_TRUE(place.contains(recorder.painted.boundingRect()))
        << "painted " << recorder.painted.boundingRect().x() << "," << recorder.painted.boundingRect().y()
        << " " << recorder.painted.boundingRect().width() << "x" << recorder.painted.boundingRect().height();

    // Saved, it stops and shows at full strength again.
    click(QStringLiteral("saveButton"));
    ASSERT_TRUE(waitIdle());
    // Once saved, pulsing stops and the opacity is back at 1.0.
    EXPECT_FALSE(indicator->isPulsing());
    EXPECT_EQ(indicator->opacity(), 1.0);
}

TEST_F(HeaderTest, CtrlSSavesWhileAProjectIsOpen) {
    // On the welcome screen it does nothing.
    QTest::keyClick(root.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(shown("welcomeScreen"));

    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* icon = inCard<QLineEdit>(0, "zoneIconField");
    icon->setFocus();
    icon->selectAll();
    type(icon, "tv.fill");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(shown("unsavedIndicator"));

    // The keyboard focus stays in the field; the shortcut still saves.
    QTest::keyClick(icon, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("unsavedIndicator"));
    EXPECT_NE(dir.read("zones.config.json").find("\"icon\": \"tv.fill\""), std::string::npos);
    EXPECT_EQ(icon->text(), QStringLiteral("tv.fill"));
}

// A filename commits when its field is left; Ctrl+S, like a click on the
// button, commits what the focused field holds before it saves. The field
// then shows the filename as stored, and leaving it changes nothing more.
TEST_F(HeaderTest, CtrlSCommitsTheFilenameBeingTypedThenSaves) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    auto* filename = inCard<QLineEdit>(0, "zoneFilenameField");
    filename->setFocus();
    filename->selectAll();
    type(filename, "Salon Neuf");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(filename->hasFocus());

    QTest::keyClick(filename, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitIdle());
    // The typed "Salon Neuf" is stored as SalonNeuf, without the space, and the zone file is
    // renamed: the new file exists and the old one is gone.
    EXPECT_TRUE(dir.exists("SalonNeuf.json"));
    EXPECT_FALSE(dir.exists("Salon.json"));
    EXPECT_NE(dir.read("zones.config.json").find("\"filename\": \"SalonNeuf\""), std::string::npos);
    EXPECT_FALSE(shown("unsavedIndicator"));
    EXPECT_EQ(filename->text(), QStringLiteral("SalonNeuf"));

    // Leaving the field after the save must not make the registry unsaved again.
    inCard<QLineEdit>(0, "zoneIconField")->setFocus();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(shown("unsavedIndicator"));
}

TEST_F(HeaderTest, HomeReturnsToTheWelcomeScreenWhileNothingIsUnsaved) {
    ASSERT_NO_FATAL_FAILURE(openTwoZoneProject());
    EXPECT_EQ(find("homeButton")->toolTip(), QStringLiteral("🏠 Accueil"));
    // With nothing unsaved, one click is enough to go back to the welcome screen.
    click(QStringLiteral("homeButton"));
    EXPECT_TRUE(shown("welcomeScreen"));
    EXPECT_FALSE(shown("editorView"));
    // Going home also clears the project path from the workspace state.
    EXPECT_FALSE(root->workspace().state().projectPath.has_value());
}

} // namespace
} // namespace norel::ui::test
