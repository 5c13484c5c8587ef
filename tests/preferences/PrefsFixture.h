#pragma once

#include "support/AppHarness.h"

#include "platform/CheckBox.h"
#include "platform/PopupMenu.h"
#include "preferences/WindowPreferences.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace prefstest {

// A started program in a fresh preferences folder, with helpers that act as the user does.
class PrefsTest : public ::testing::Test {
protected:
    void start(const testsupport::AppHarness::Options& options = {}) {
        harness_.reset(); // one application object at a time
        harness_ = std::make_unique<testsupport::AppHarness>(options);
    }
    App& open() { return harness_->open(); }
    App& app() { return harness_->app(); }
    testsupport::AppHarness& harness() { return *harness_; }

    // File > Preferences, as the menu delivers it.
    WindowPreferences* openPreferences() {
        app().HandleMenuCommand(QStringLiteral("AblagePrefs"));
        return WindowPreferences::existing();
    }

    // Opens the popup's list and clicks a row, as the user does.
    static void pick(platform::PopupMenu* popup, int row) {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, popup->ListCount());
        popup->showPopup();
        QAbstractItemView* view = popup->view();
        const QModelIndex index = view->model()->index(row, popup->modelColumn(), popup->rootModelIndex());
        view->scrollTo(index);
        const QRect place = view->visualRect(index);
        const QPoint at(std::min(place.center().x(), view->viewport()->width() / 2), place.center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    static void click(platform::CheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    void TearDown() override { harness_.reset(); }

private:
    std::unique_ptr<testsupport::AppHarness> harness_;
};

} // namespace prefstest
