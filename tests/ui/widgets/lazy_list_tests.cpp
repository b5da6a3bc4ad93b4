// The lazy list on its own, as any long list uses it: whole at once, its
// items made as the view comes to them and over the turns after, its places
// coming and going anywhere in the list.
#include "support/ui_driver.h"
#include "ui/widgets/fitted_scroll_area.h"
#include "ui/widgets/lazy_list.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace norel::ui {
namespace {

namespace driver = norel::test::ui_driver;

// An item of the list: a field, as tall as its shape says (30 or 60 px).
class Item : public QWidget {
  public:
    explicit Item(QWidget* parent) : QWidget(parent), field(new QLineEdit(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(field);
        setTall(false);
    }
    void setTall(bool tall) {
        setFixedHeight(tall ? 60 : 30);
        updateGeometry();
    }
    QSize sizeHint() const override { return {100, maximumHeight()}; }

    QLineEdit* field;
};

QLineEdit* fieldOf(QWidget* item) {
    return item ? static_cast<Item*>(item)->field : nullptr;
}

// A list of fields, each showing its text; a text that starts with "tall"
// makes a taller field, the shape its place is given.
class Owner {
  public:
    explicit Owner(std::vector<std::string> texts) : m_texts(std::move(texts)) {
        m_window.resize(400, 300);
        auto* layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        // As the views show long lists: the content as tall as it says at the view's width.
        m_area = new FittedScrollArea(&m_window);
        layout->addWidget(m_area);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        m_list = new LazyList(
            [this](std::size_t index, QWidget* parent) {
                auto* item = new Item(parent);
                item->setObjectName(QStringLiteral("item%1").arg(index));
                ++made;
                return item;
            },
            content);
        m_list->setFocusOnRemoval([](QWidget* above) -> QWidget* { return fieldOf(above); });
        QObject::connect(m_list, &LazyList::itemsWanted, m_list, [this] { pass(); });
        column->addWidget(m_list);
        column->addStretch(1);
        m_area->setFittedWidget(content);
        m_list->resize(m_texts.size());
        pass();
        m_window.show();
        QApplication::processEvents();
    }

    void pass() {
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            m_list->setShape(i, shapeOf(i));
        m_list->sync([this](std::size_t i, QWidget* item) {
            const QString text = QString::fromStdString(m_texts[i]);
            if (fieldOf(item)->text() == text)
                return false;
            fieldOf(item)->setText(text);
            static_cast<Item*>(item)->setTall(shapeOf(i) == "tall");
            return true;
        });
    }
    void insert(std::size_t index, std::vector<std::string> texts) {
        m_texts.insert(m_texts.begin() + std::ptrdiff_t(index), texts.begin(), texts.end());
        m_list->insertPlaces(index, texts.size());
        pass();
    }
    void remove(std::size_t index, std::size_t count) {
        m_texts.erase(m_texts.begin() + std::ptrdiff_t(index),
                      m_texts.begin() + std::ptrdiff_t(index + count));
        m_list->removePlaces(index, count);
        pass();
    }
    // The texts of the made items, in the list's order ("-" for a place not made).
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < m_list->count(); ++i) {
            QLineEdit* field = fieldOf(m_list->item(i));
            shown.push_back(field ? field->text().toStdString() : "-");
        }
        return shown;
    }
    // The turns make what is within reach of the view; the rest is made as
    // a jump would make it, one place after the other.
    void makeAll() {
        QApplication::processEvents();
        for (std::size_t i = 0; i < m_list->count(); ++i)
            m_list->itemNow(i);
        QApplication::processEvents();
        ASSERT_TRUE(m_list->allMade());
    }
    std::string shapeOf(std::size_t i) const { return m_texts[i].rfind("tall", 0) == 0 ? "tall" : "short"; }

    QWidget m_window;
    FittedScrollArea* m_area;
    LazyList* m_list;
    std::vector<std::string> m_texts;
    int made = 0;
};

std::vector<std::string> numbered(const char* prefix, int count) {
    std::vector<std::string> texts;
    texts.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(prefix + std::to_string(i));
    return texts;
}

TEST(LazyList, IsWholeAtOnceAndMakesTheItemsTheViewComesToBeforeTheirPaint) {
    Owner owner(numbered("item ", 300));
    LazyList& list = *owner.m_list;
    ASSERT_FALSE(list.allMade()) << "the list was made whole in one go";
    // As long as it will be: every place as tall as the first item.
    QScrollBar* bar = owner.m_area->verticalScrollBar();
    const int wholeLength = bar->maximum();
    EXPECT_GE(wholeLength + owner.m_area->viewport()->height(), 300 * 30);

    bar->setValue(bar->maximum());
    ASSERT_NE(list.item(299), nullptr) << "made as the bar moved, before any paint";
    EXPECT_EQ(fieldOf(list.item(299))->text(), QStringLiteral("item 299"));
    EXPECT_EQ(bar->value(), bar->maximum());

    ASSERT_NO_FATAL_FAILURE(owner.makeAll());
    EXPECT_EQ(owner.made, 300) << "an item was made twice";
    EXPECT_EQ(bar->maximum(), wholeLength);
}

// The turns make the items within three views of the view and stop there;
// the view moving on brings the turns back around its new place. (The view
// is 10 items tall.)
TEST(LazyList, TheTurnsMakeOnlyTheItemsWithinAFewViewsOfTheView) {
    Owner owner(numbered("item ", 300));
    LazyList& list = *owner.m_list;
    ASSERT_TRUE(driver::waitUntil([&] { return list.settled(); }, 30000));
    EXPECT_NE(list.item(35), nullptr);
    EXPECT_EQ(list.item(60), nullptr);
    EXPECT_LT(list.madeCount(), 60u);

    QScrollBar* bar = owner.m_area->verticalScrollBar();
    bar->setValue(150 * 30);
    EXPECT_NE(list.item(150), nullptr) << "made as the bar moved";
    ASSERT_TRUE(driver::waitUntil([&] { return list.settled(); }, 30000));
    for (std::size_t i : {125u, 175u})
        EXPECT_NE(list.item(i), nullptr) << i;
    for (std::size_t i : {60u, 250u})
        EXPECT_EQ(list.item(i), nullptr) << i;
    EXPECT_EQ(bar->value(), 150 * 30) << "the view stayed where it was while the items above it were made";
    EXPECT_EQ(fieldOf(list.item(150))->text(), QStringLiteral("item 150"));
}

// Places come and go anywhere: the made items stay made and in order, the
// others are made later where they now are.
TEST(LazyList, PlacesInsertedAndRemovedAnywhereKeepTheListInOrder) {
    struct Case {
        const char* what;
        bool insert;
        std::size_t index;
        std::size_t count;
    };
    const Case cases[] = {
        {"insert at the top", true, 0, 2},       {"insert in the middle", true, 20, 3},
        {"insert at the end", true, 40, 17},     {"remove at the top", false, 0, 2},
        {"remove in the middle", false, 15, 20}, {"remove to the end", false, 30, 10},
    };
    for (const Case& c : cases) {
        Owner owner(numbered("item ", 40));
        std::vector<std::string> expected = owner.m_texts;
        if (c.insert) {
            const std::vector<std::string> added = numbered("new ", int(c.count));
            expected.insert(expected.begin() + std::ptrdiff_t(c.index), added.begin(), added.end());
            owner.insert(c.index, added);
        } else {
            expected.erase(expected.begin() + std::ptrdiff_t(c.index),
                           expected.begin() + std::ptrdiff_t(c.index + c.count));
            owner.remove(c.index, c.count);
        }
        ASSERT_EQ(owner.m_list->count(), expected.size()) << c.what;
        ASSERT_NO_FATAL_FAILURE(owner.makeAll());
        EXPECT_EQ(owner.shownTexts(), expected) << c.what;
        // One under the other, in the list's order, with nothing left between.
        int bottom = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QWidget* item = owner.m_list->item(i);
            EXPECT_EQ(item->y() + item->parentWidget()->y(), bottom) << c.what << " " << i;
            bottom += item->height();
        }
    }
}

// A place not made yet is as tall as a made item of its shape, and measured
// again once an item of its shape is made.
TEST(LazyList, APlaceIsAsTallAsAMadeItemOfItsShape) {
    std::vector<std::string> texts = numbered("item ", 100);
    texts[60] = "tall one";
    texts[99] = "tall two";
    Owner owner(texts);
    LazyList& list = *owner.m_list;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(list.height(), 100 * 30) << "before a tall item is made, every place is as tall as the first";

    owner.m_area->verticalScrollBar()->setValue(60 * 30);
    ASSERT_NE(list.item(60), nullptr);
    ASSERT_EQ(list.item(99), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(list.item(99), nullptr);
    EXPECT_EQ(list.item(60)->height(), 60);
    EXPECT_EQ(list.height(), 98 * 30 + 2 * 60);
    ASSERT_NO_FATAL_FAILURE(owner.makeAll());
    QCoreApplication::processEvents();
    EXPECT_EQ(list.height(), 98 * 30 + 2 * 60);
}

// The focus in a removed item goes where the owner says (here the item
// above), never to the next item.
TEST(LazyList, TheFocusInARemovedItemGoesToTheItemAbove) {
    Owner owner(numbered("item ", 10));
    ASSERT_NO_FATAL_FAILURE(owner.makeAll());
    fieldOf(owner.m_list->item(5))->setFocus();
    ASSERT_TRUE(fieldOf(owner.m_list->item(5))->hasFocus());
    QWidget* above = fieldOf(owner.m_list->item(4));
    owner.remove(5, 2);
    EXPECT_EQ(QApplication::focusWidget(), above);
}

// Tab stops at a place not made yet as at its item: the item is made and
// takes the focus.
TEST(LazyList, TabMakesTheItemOfAPlaceAndGivesItTheFocus) {
    Owner owner(numbered("item ", 200));
    ASSERT_EQ(owner.m_list->item(150), nullptr);
    QWidget* place = nullptr;
    for (QWidget* w : owner.m_list->findChildren<QWidget*>())
        if (w->focusPolicy() == Qt::TabFocus && w->isVisible() &&
            w->mapTo(owner.m_list, QPoint(0, 0)).y() == 150 * 30)
            place = w;
    ASSERT_NE(place, nullptr);
    place->setFocus(Qt::TabFocusReason);
    ASSERT_NE(owner.m_list->item(150), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), fieldOf(owner.m_list->item(150)));
}

} // namespace
} // namespace norel::ui
